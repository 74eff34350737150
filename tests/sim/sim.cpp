#include "sim.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace sim {

namespace {

// The map is a local static, so it is constructed on first use. A Registrar that is itself a
// static object can then register from any source file, whatever order those files are initialised
// in.
std::map<std::string, ScenarioFunction> &Scenarios()
{
    static std::map<std::string, ScenarioFunction> scenarios;
    return scenarios;
}

// The scenario with its case, as given on the command line. It stays empty until SimMain sets it,
// and failure messages start with it.
std::string g_scenario;

// Needs `dir` to end in a backslash, because the search pattern and the child paths are made by
// plain appending. A folder is emptied before RemoveDirectoryW, which refuses one with contents.
void EmptyDirectory(const std::wstring &dir)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        // Without this the recursion would follow ".." out of the work directory and delete its
        // neighbours.
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = dir + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            EmptyDirectory(path + L"\\");
            RemoveDirectoryW(path.c_str());
        } else {
            // DeleteFileW refuses a file marked read-only, so the attribute goes first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Later code looks for backslashes alone: SimMain for the trailing one, LoadAddon for the last one
// in the target path.
std::wstring WithBackslashes(std::wstring path)
{
    for (wchar_t &c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// The host image section of the stand-in executable.
void HostSection(uint32_t *start, uint32_t *end)
{
    // Walks the PE headers of the running executable as mapped in memory, so the section's
    // VirtualAddress is added to the load base. `*end` is the first address past the section.
    auto *base = reinterpret_cast<uint8_t *>(GetModuleHandleW(nullptr));
    auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // Six bytes take in the terminating zero, so a section whose name merely starts with
        // ".host" does not match.
        if (std::memcmp(section->Name, ".host", 6) == 0) {
            *start = reinterpret_cast<uint32_t>(base) + section->VirtualAddress;
            *end = *start + section->Misc.VirtualSize;
            return;
        }
    }
    Fail("the stand-in DOW2.exe has no .host section");
}

void CheckHostImage()
{
    // The profile rows hold absolute addresses, which mean something only if the executable was
    // loaded at this base.
    if (GetModuleHandleW(nullptr) != reinterpret_cast<HMODULE>(kHostImageBase))
        Fail("the stand-in DOW2.exe is not at image base %08X", kHostImageBase);
    uint32_t start = 0, end = 0;
    HostSection(&start, &end);
    for (int i = 0; i < HOST_ROW_COUNT; ++i) {
        const HostProfileRow &row = HostProfileEntry(static_cast<HostRow>(i));
        // The last byte the row covers: address 0x1000 with length 4 gives 0x1003. A row of length
        // 0 counts as one byte, so its address is still checked and the subtraction cannot fall
        // below it.
        uint32_t last = row.address + (row.length ? row.length : 1) - 1;
        if (row.address < start || last >= end)
            Fail("host row %s at %08X lies outside the host image %08X-%08X", row.name, row.address, start, end);
    }
    // Protections as the real executable has them: code, read-only data, data.
    const HostProfileRow &rdata = HostProfileEntry(HOST_RDATA_RANGE);
    // The read-only data range splits the section in three. VirtualProtect works on whole pages,
    // so on a page shared by two of these ranges the later call decides.
    ProtectHost(start, rdata.address - start, PAGE_EXECUTE_READ);
    ProtectHost(rdata.address, rdata.length, PAGE_READONLY);
    ProtectHost(rdata.address + rdata.length, end - (rdata.address + rdata.length), PAGE_READWRITE);
}

} // namespace

// A name registered twice keeps the later function.
Registrar::Registrar(const char *name, ScenarioFunction run)
{
    Scenarios()[name] = run;
}

namespace {

// Cuts the text at 1023 characters. The caller starts and ends `args`.
std::string FormatV(const char *format, va_list args)
{
    char message[1024];
    vsnprintf(message, sizeof message, format, args);
    return message;
}

} // namespace

// Ends the whole process with exit code 1, from whichever thread calls it, so no code after a call
// to it runs.
void Fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    printf("FAILED: %s: %s\n", g_scenario.c_str(), message.c_str());
    // TerminateProcess does not flush C streams, so the message has to be out before it.
    fflush(stdout);
    // Not ExitProcess: its detach would run the destructors of static objects, and a HUD
    // thread's destructor waits for that thread, which may be the one failing here.
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);  // not reached
}

// Collects or fails, depending on `problem`: with a string, the first failed check is stored and
// later ones leave it alone; with null, a failed check ends the scenario at once.
void Check(std::string *problem, bool ok, const char *format, ...)
{
    if (ok || (problem && !problem->empty()))
        return;
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    if (!problem)
        Fail("expected %s", message.c_str());
    *problem = message;
}

// The format names what was wanted, as it is printed after "expected". Its arguments are evaluated
// even when `ok` is true, so they must be valid in both cases.
void Expect(bool ok, const char *format, ...)
{
    if (ok)
        return;
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    Fail("expected %s", message.c_str());
}

// An empty `reported` means that no problem may be present. Otherwise the problem has to begin
// with it: "bad slot" accepts "bad slot at 12", but not "a bad slot". rfind from position 0 tests
// the start alone.
void ExpectReported(const std::string &problem, const char *reported, const char *what)
{
    if (!*reported)
        Expect(problem.empty(), "%s to pass, reported: %s", what, problem.c_str());
    else
        Expect(problem.rfind(reported, 0) == 0, "%s to be reported as %s, reported: \"%s\"", what, reported,
               problem.c_str());
}

std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

void Note(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

std::wstring InWork(const Context &ctx, const std::wstring &name)
{
    return ctx.workDir + name;
}

// Binary mode keeps CR LF as it is, which LogMessages checks for. A file that cannot be opened
// reads as an empty string.
std::string ReadFileBytes(const std::wstring &path)
{
    std::ifstream in(Narrow(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a directory as well.
bool FileExists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Replaces the whole content. The stream is closed on return, so callers can read or set the write
// time straight after.
void WriteFileBytes(const std::wstring &path, const std::string &bytes)
{
    std::ofstream out(Narrow(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write %s", Narrow(path).c_str());
}

namespace {

// A missing file gives the zeroed time, which differs from that of a file just written.
FILETIME LastWriteTime(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// FILETIME counts units of 100 ns, 10,000,000 to the second, so 2 seconds add 20,000,000. The
// 64-bit sum carries from the low half into the high one.
FILETIME SecondsLater(FILETIME time, unsigned seconds)
{
    ULARGE_INTEGER later{{time.dwLowDateTime, time.dwHighDateTime}};
    later.QuadPart += 10000000ull * seconds;
    return FILETIME{later.LowPart, later.HighPart};
}

} // namespace

namespace {

// Asks for access to attributes alone, so the content stays untouched.
void SetLastWriteTime(const std::wstring &path, const FILETIME &time)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    Expect(file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &time), "the last-write time of %s set",
           Narrow(path).c_str());
    CloseHandle(file);
}

} // namespace

// Guarantees a write time different from the one before, even when both writes fall within the
// file system's time resolution; then the time is moved one second on. Code that detects edits by
// write time can rely on seeing this one.
void WriteEditedFile(const std::wstring &path, const std::string &bytes)
{
    FILETIME before = LastWriteTime(path);
    WriteFileBytes(path, bytes);
    FILETIME after = LastWriteTime(path);
    if (CompareFileTime(&before, &after) == 0)
        SetLastWriteTime(path, SecondsLater(after, 1));
}

// The opposite case: new content under the old write time, so a comparison of times alone finds no
// change.
void WriteWithinSameTime(const std::wstring &path, const std::string &bytes)
{
    FILETIME before = LastWriteTime(path);
    WriteFileBytes(path, bytes);
    SetLastWriteTime(path, before);
}

// Edits an existing file and keeps it open with no sharing, so others meet a new write time on a
// file they cannot open. The caller owns the handle, and the file stays refused until it is
// closed.
HANDLE HoldEditedFile(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Expect(file != INVALID_HANDLE_VALUE, "%s opened without sharing", Narrow(path).c_str());
    FILETIME written;
    Expect(GetFileTime(file, nullptr, nullptr, &written) != 0, "the write time of %s", Narrow(path).c_str());
    DWORD done = 0;
    // Writing starts at offset 0, and SetEndOfFile cuts what remains of the old content: 40 bytes
    // over a file of 100 leave 40.
    Expect(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size() &&
               SetEndOfFile(file),
           "%s written through the held handle", Narrow(path).c_str());
    written = SecondsLater(written, 2);
    Expect(SetFileTime(file, nullptr, nullptr, &written) != 0, "a new write time on the held %s", Narrow(path).c_str());
    HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    // The error code tells a refusal by the held handle from any other reason for the open to
    // fail.
    Expect(other == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION,
           "%s refused to other readers while held", Narrow(path).c_str());
    return file;
}

// As HoldEditedFile, with content and time left alone; the caller closes the handle.
HANDLE HoldFile(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Expect(file != INVALID_HANDLE_VALUE, "%s opened without sharing", Narrow(path).c_str());
    return file;
}

// Characters outside ASCII become '?', so the file helpers that open a narrowed path need ASCII
// paths.
std::string Narrow(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::wstring Widen(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

// Local time, 0 to 86399, on the same scale as the stamps from LogMessages; it starts again at 0
// at midnight.
int SecondsOfDayNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

// Splits a log into messages and fails on any malformed line. "12:34:56 ready" gives the message
// "ready" and the stamp 45296. Stamps are appended to what the vector already holds; a missing or
// empty file gives no messages.
std::vector<std::string> LogMessages(const std::wstring &path, std::vector<int> *stamps)
{
    std::string text = ReadFileBytes(path);
    std::vector<std::string> messages;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        Expect(end != std::string::npos, "every line of %s to end with a newline", Narrow(path).c_str());
        Expect(end > at && text[end - 1] == '\r', "line %zu of %s to end with CR LF", messages.size() + 1,
               Narrow(path).c_str());
        std::string line = text.substr(at, end - 1 - at);
        int h = 0, m = 0, s = 0;
        char blank = 0;
        // sscanf alone would accept "1:02:03 ", as %2d also takes one digit; the fixed colon
        // positions rule that out. The size test comes first, so those positions and substr(9)
        // stay in range.
        bool prefixed = line.size() >= 9 && sscanf(line.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &blank) == 4 &&
                        blank == ' ' && line[2] == ':' && line[5] == ':' && h < 24 && m < 60 && s < 60;
        Expect(prefixed, "a \"HH:MM:SS \" prefix on line \"%s\" of %s", line.c_str(), Narrow(path).c_str());
        if (stamps)
            stamps->push_back(h * 3600 + m * 60 + s);
        messages.push_back(line.substr(9));
        at = end + 1;
    }
    return messages;
}

// The log has to match in full. The loop runs to the longer of the two lists, and the two range
// tests come before the comparison that indexes both.
void ExpectLog(const std::wstring &path, const std::vector<std::string> &expected)
{
    std::vector<std::string> messages = LogMessages(path);
    for (size_t i = 0; i < expected.size() || i < messages.size(); ++i) {
        if (i >= messages.size())
            Fail("%s to have the line \"%s\" after %zu lines", Narrow(path).c_str(), expected[i].c_str(), i);
        if (i >= expected.size())
            Fail("%s to end after %zu lines, found \"%s\"", Narrow(path).c_str(), i, messages[i].c_str());
        Expect(messages[i] == expected[i], "line %zu of %s to be \"%s\", found \"%s\"", i + 1, Narrow(path).c_str(),
               expected[i].c_str(), messages[i].c_str());
    }
}

size_t CountMessages(const std::wstring &path, const std::string &message)
{
    size_t count = 0;
    for (const std::string &line : LogMessages(path))
        count += line == message;
    return count;
}

// Loads a copy made in the work directory, so the add-on runs from a path the scenario chooses.
// Only the last folder of that path is created; its parents have to exist.
HMODULE LoadAddon(const Context &ctx, const std::wstring &relativeName)
{
    std::wstring target = InWork(ctx, relativeName);
    size_t slash = target.rfind(L'\\');
    CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
    if (!CopyFileW(ctx.addonBuild.c_str(), target.c_str(), FALSE))
        Fail("cannot copy %s to %s", Narrow(ctx.addonBuild).c_str(), Narrow(target).c_str());
    HMODULE addon = LoadLibraryW(target.c_str());
    if (!addon)
        Fail("LoadLibrary of %s failed (%lu)", Narrow(target).c_str(), GetLastError());
    return addon;
}

// Rebases an address from the link map: 0x10001230 with preferred base 0x10000000 and the module
// loaded at 0x05000000 gives 0x05001230. `name` must be spelled as the map spells it.
void *AddonSymbol(const Context &ctx, HMODULE addon, const char *name)
{
    // The link map gives addresses at the DLL's preferred base; the file's header gives that base.
    std::string file = ReadFileBytes(ctx.addonBuild);
    Expect(file.size() > 0x200, "the built add-on at %s", Narrow(ctx.addonBuild).c_str());
    uint32_t peOffset = *reinterpret_cast<const uint32_t *>(&file[0x3C]);
    // The optional header follows a 4-byte signature and a 20-byte file header, and ImageBase lies
    // 28 bytes into it in the 32-bit format.
    uint32_t preferredBase = *reinterpret_cast<const uint32_t *>(&file[peOffset + 24 + 28]);

    std::ifstream map(Narrow(ctx.addonMap));
    std::string line;
    while (std::getline(map, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        unsigned long long value = 0;
        char symbol[512];
        // Matches lines that hold an address and then nothing but the name, since the pattern
        // takes the rest of the line as the symbol. That is why the CR is removed above.
        if (sscanf(line.c_str(), " 0x%llx %511[^\n]", &value, symbol) == 2 && strcmp(symbol, name) == 0)
            return reinterpret_cast<uint8_t *>(addon) + (static_cast<uint32_t>(value) - preferredBase);
    }
    Fail("symbol %s in %s", name, Narrow(ctx.addonMap).c_str());
}

// The process id in the name keeps a variable inherited from a parent process apart from this
// one's.
std::string CoreVariableName()
{
    char name[64];
    snprintf(name, sizeof name, "DOW2_OVCORE_%lu", GetCurrentProcessId());
    return name;
}

std::string CoreVariableValue(bool *exists)
{
    char value[256];
    // A length of 0 means either an empty value or no variable, and only the last error tells them
    // apart, so an old error must not linger.
    SetLastError(0);
    DWORD length = GetEnvironmentVariableA(CoreVariableName().c_str(), value, sizeof value);
    bool present = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    if (exists)
        *exists = present;
    // For a value that does not fit, the call returns the size needed, which is above the
    // buffer's; the result is then empty while `exists` is still true.
    return length < sizeof value ? std::string(value, length) : std::string();
}

// The variable holds an address in this process as text: "0012AB40" becomes 0x0012AB40. The result
// points at the published record itself, not at a copy.
const MatchCoreRecord *PublishedRecord()
{
    std::string value = CoreVariableValue();
    Expect(value.size() == 8, "%s to hold eight hexadecimal digits, found \"%s\"", CoreVariableName().c_str(),
           value.c_str());
    for (char c : value)
        Expect((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'), "upper-case hexadecimal digits in \"%s\"",
               value.c_str());
    return reinterpret_cast<const MatchCoreRecord *>(strtoul(value.c_str(), nullptr, 16));
}

// The new protection stays in force; the old one is dropped, unlike in LayBytes.
void ProtectHost(uint32_t address, size_t size, DWORD protection)
{
    DWORD old;
    if (!VirtualProtect(reinterpret_cast<void *>(address), size, protection, &old))
        Fail("VirtualProtect of host memory at %08X (%lu)", address, GetLastError());
}

void LayBytes(uint32_t address, const void *bytes, size_t size)
{
    // As a loader would: through the page's protection, which stays as it was.
    void *place = reinterpret_cast<void *>(address);
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(place, &info, sizeof info);
    DWORD old;
    if (!VirtualProtect(place, size, PAGE_EXECUTE_READWRITE, &old))
        Fail("cannot open host memory at %08X", address);
    std::memcpy(place, bytes, size);
    // `old` is the protection of the first page touched, so a range should not span pages that are
    // protected differently.
    VirtualProtect(place, size, old, &old);
    // The bytes may be code, and the processor must not run stale instructions from its cache.
    FlushInstructionCache(GetCurrentProcess(), place, size);
}

void LayWord(uint32_t address, uint32_t value)
{
    LayBytes(address, &value, sizeof value);
}

// The volatile read fetches the word from memory at each call, so a change made by other code is
// seen.
uint32_t ReadWord(uint32_t address)
{
    return *reinterpret_cast<const volatile uint32_t *>(address);
}

// The session is static because the host keeps its address after this returns; each call reuses
// it. The flags are the second word, at offset 4, and are in place before the pointer is laid.
// With `present` false the pointer is null.
void LaySession(uint32_t flags, bool present)
{
    static uint32_t session[4];
    session[1] = flags;
    LayWord(Address(HOST_SESSION_POINTER), present ? reinterpret_cast<uint32_t>(session) : 0);
}

namespace {

// A fault no one catches, on any thread, fails the scenario: Wine's own handling of it would
// end the process with exit code 0, as if it had passed.
LONG WINAPI FailOnUnhandledException(EXCEPTION_POINTERS *exception)
{
    const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
    printf("FAILED: %s: unhandled exception %08lX at %p on thread %lu\n", g_scenario.c_str(), record.ExceptionCode,
           record.ExceptionAddress, GetCurrentThreadId());
    fflush(stdout);
    // Exit code 3 sets a fault apart from a failed expectation (1) and wrong usage (2).
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

} // namespace sim

extern "C" __declspec(dllexport) int __cdecl SimMain(int argc, char **argv)
{
    SetUnhandledExceptionFilter(sim::FailOnUnhandledException);
    // Unbuffered output survives an abrupt end of the process.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 5) {
        printf("usage: DOW2.exe <scenario[:case]> <work dir> <Quellin.dll> <Quellin.map>\nscenarios:");
        for (const auto &entry : sim::Scenarios())
            printf(" %s", entry.first.c_str());
        printf("\n");
        return 2;
    }
    sim::Context ctx;
    std::string argument = argv[1];
    // "recharge_soon_colour:size" runs recharge_soon_colour with the variant "size"; without a
    // colon the whole argument is the scenario and the variant is empty.
    size_t colon = argument.find(':');
    ctx.scenario = argument.substr(0, colon);
    ctx.variant = colon == std::string::npos ? "" : argument.substr(colon + 1);
    sim::g_scenario = argument;
    ctx.workDir = sim::WithBackslashes(sim::Widen(argv[2]));
    if (ctx.workDir.empty() || ctx.workDir.back() != L'\\')
        ctx.workDir += L'\\';
    ctx.addonBuild = sim::WithBackslashes(sim::Widen(argv[3]));
    ctx.addonMap = sim::WithBackslashes(sim::Widen(argv[4]));

    // Looked up before the work directory is emptied, so a mistyped name leaves the files of the
    // last run in place.
    auto found = sim::Scenarios().find(ctx.scenario);
    if (found == sim::Scenarios().end())
        sim::Fail("no scenario named %s", ctx.scenario.c_str());
    CreateDirectoryW(ctx.workDir.c_str(), nullptr);
    sim::EmptyDirectory(ctx.workDir);
    sim::CheckHostImage();
    found->second(ctx);
    printf("passed: %s\n", argument.c_str());
    return 0;
}
