/*
 * Opens a file, maps it read-only into memory and hands back its bytes, or puts into words why
 * that failed. The same pair of functions is written twice, once on the Windows API and once on
 * POSIX calls, and both sort out folders, devices, oversized files and empty files before they map
 * anything. The handle or descriptor is closed before the open returns, because a mapping stays
 * valid without it. The caller therefore holds nothing but the mapping and gives it back with
 * CloseCheckFile.
 */
#include "check/check_file.h"

#include <cstdint>

#include "startup/format_bounded.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char kNoSuchFile[] = "no such file";
constexpr char kFolder[] = "is a folder";
constexpr char kNotOnDisk[] = "is not a file on disk (a device or a pipe)";

// Returns false so that a caller can fill the reason and fail in one return statement. The text
// goes through "%s", so a percent sign in a system message is printed rather than read as a
// format.
bool Fail(char (&reason)[kCheckReasonChars], const char *text)
{
    FormatBounded(reason, sizeof reason, "%s", text);
    return false;
}

bool TooLarge(char (&reason)[kCheckReasonChars], unsigned long long size, const char *why)
{
    FormatBounded(reason, sizeof reason, "%llu bytes, more than this program can map into memory (%s)", size, why);
    return false;
}

} // namespace

#ifdef _WIN32

namespace {

bool SystemError(char (&reason)[kCheckReasonChars], DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Fail(reason, kNoSuchFile);
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                        sizeof reason, nullptr))
        FormatBounded(reason, sizeof reason, "system error %lu", static_cast<unsigned long>(error));
    // The system's text ends with a period and a line end.
    for (size_t n = strlen(reason); n && (reason[n - 1] == '\n' || reason[n - 1] == '\r' || reason[n - 1] == '.' ||
                                          reason[n - 1] == ' ');)
        reason[--n] = '\0';
    return false;
}

} // namespace

bool OpenCheckFile(const CheckPathChar *path, CheckFile *file, char (&reason)[kCheckReasonChars])
{
    *file = {};
    // A folder is looked for first because CreateFileW refuses to open one without a special flag,
    // and its "access denied" would hide the real cause.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(reason, kFolder);
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return SystemError(reason, GetLastError());
    bool ok = false;
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        Fail(reason, kNotOnDisk);
    } else if (!GetFileSizeEx(handle, &size)) {
        SystemError(reason, GetLastError());
    } else if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) {
        // On a 32-bit build SIZE_MAX is 4294967295: a file of 5000000000 bytes stops here, where
        // the cast below would have cut its size to 705032704.
        TooLarge(reason, static_cast<unsigned long long>(size.QuadPart), "a 32-bit address space");
    } else if (size.QuadPart == 0) {
        // An empty file cannot be mapped, so it succeeds with data, size and mapping left at null
        // and zero.
        ok = true;
    } else {
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        const void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (!view) {
            // Taken before CloseHandle or another call can replace it; it belongs to whichever of
            // the two mapping calls failed.
            DWORD error = GetLastError();
            if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY)
                TooLarge(reason, static_cast<unsigned long long>(size.QuadPart), "no room for it");
            else
                SystemError(reason, error);
        } else {
            file->data = static_cast<const uint8_t *>(view);
            file->size = static_cast<size_t>(size.QuadPart);
            file->mapping = const_cast<void *>(view);
            ok = true;
        }
        if (mapping)
            CloseHandle(mapping);
    }
    CloseHandle(handle);
    return ok;
}

void CloseCheckFile(CheckFile *file)
{
    // Empty files and failed opens leave mapping null, so there is nothing to unmap; clearing the
    // record makes a second close do nothing.
    if (file->mapping)
        UnmapViewOfFile(file->mapping);
    *file = {};
}

#else

namespace {

bool SystemError(char (&reason)[kCheckReasonChars], int error)
{
    if (error == ENOENT)
        return Fail(reason, kNoSuchFile);
    if (error == EISDIR)
        return Fail(reason, kFolder);
    return Fail(reason, std::strerror(error));
}

} // namespace

bool OpenCheckFile(const CheckPathChar *path, CheckFile *file, char (&reason)[kCheckReasonChars])
{
    *file = {};
    // Non-blocking: a pipe with no writer must not keep the check waiting at its opening.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemError(reason, errno);
    bool ok = false;
    struct stat status;
    if (fstat(fd, &status) != 0) {
        SystemError(reason, errno);
    } else if (S_ISDIR(status.st_mode)) {
        // A read-only open of a folder succeeds on POSIX systems, so it is usually recognised here
        // and not by EISDIR.
        Fail(reason, kFolder);
    } else if (!S_ISREG(status.st_mode)) {
        Fail(reason, kNotOnDisk);
    } else if (static_cast<unsigned long long>(status.st_size) > SIZE_MAX) {
        TooLarge(reason, static_cast<unsigned long long>(status.st_size), "a 32-bit address space");
    } else if (status.st_size == 0) {
        // mmap refuses a length of zero, so an empty file succeeds without a mapping.
        ok = true;
    } else {
        size_t size = static_cast<size_t>(status.st_size);
        void *view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            if (errno == ENOMEM)
                TooLarge(reason, static_cast<unsigned long long>(size), "no room for it");
            else
                SystemError(reason, errno);
        } else {
            file->data = static_cast<const uint8_t *>(view);
            file->size = size;
            file->mapping = view;
            ok = true;
        }
    }
    close(fd);
    return ok;
}

void CloseCheckFile(CheckFile *file)
{
    // munmap needs the size as well, so it must run before the record is cleared.
    if (file->mapping)
        munmap(file->mapping, file->size);
    *file = {};
}

#endif
