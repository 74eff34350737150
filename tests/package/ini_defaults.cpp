// ini_defaults QUELLIN.INI: reads the ini as the add-on reads it and compares with what it
// reads when there is no file at all; also checks that every key is written out. Exit 0
// when the file holds every key and reads back as the defaults.
// ini_defaults --read INI...: prints what the add-on reads from each, one line a file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "recharge/settings/settings_file.h"

namespace {

// The colours print as six hex digits and the other fields as decimal longs; both modes print
// through here, so their lines can be compared as text.
void Print(const char *what, const RechargeSettings &settings)
{
    std::printf("%sEnabled %ld, DigitSize %ld, Color %06lX, Trace %ld, SoonSeconds %ld, SoonColor %06lX, MinSeconds "
                "%ld, TenthsSeconds %ld, SoonSize %ld\n",
                what, long(settings.enabled), long(settings.digitSize), static_cast<unsigned long>(settings.color),
                long(settings.trace), long(settings.soonSeconds), static_cast<unsigned long>(settings.soonColor),
                long(settings.minSeconds), long(settings.tenthsSeconds), long(settings.soonSize));
}

// Widens the name from the ANSI code page, then makes it absolute in the same buffer. The profile
// functions look for a bare file name in the Windows directory, so "QUELLIN.INI" must become a
// full path first.
bool FullPath(const char *name, wchar_t (&path)[MAX_PATH])
{
    return MultiByteToWideChar(CP_ACP, 0, name, -1, path, MAX_PATH) && GetFullPathNameW(path, MAX_PATH, path, nullptr);
}

// Stops with 2 at the first name that cannot be turned into a path; lines already printed stay.
// Whether the file exists is not checked here.
int ReadEach(int count, char **names)
{
    for (int i = 0; i < count; ++i) {
        wchar_t path[MAX_PATH];
        if (!FullPath(names[i], path))
            return 2;
        RechargeSettings read;
        ReadRechargeSettings(path, &read);
        Print("", read);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && !std::strcmp(argv[1], "--read"))
        return ReadEach(argc - 2, argv + 2);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ini_defaults QUELLIN.INI | ini_defaults --read INI...\n");
        return 2;
    }
    wchar_t path[MAX_PATH];
    // The suffix has 13 characters, so the longest path of 259 needs 273 with its terminator, and
    // 276 are there.
    wchar_t missing[MAX_PATH + 16];
    if (!FullPath(argv[1], path))
        return 2;
    swprintf(missing, MAX_PATH + 16, L"%ls.no-such-file", path);
    // Without the file, both reads below would give defaults and agree without proving anything.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || GetFileAttributesW(missing) != INVALID_FILE_ATTRIBUTES) {
        std::printf("FAILED: %s must exist and %s.no-such-file must not\n", argv[1], argv[1]);
        return 1;
    }

    int failures = 0;
    // A key left out reads as its default, which the comparison further down cannot notice, so
    // each key is asked for by name. An empty value still counts as present, since the marker
    // comes back when the key is absent.
    for (const wchar_t *key :
         {L"Enabled", L"DigitSize", L"Color", L"Trace", L"SoonSeconds", L"SoonColor", L"MinSeconds", L"TenthsSeconds",
          L"SoonSize"}) {
        wchar_t value[32];
        GetPrivateProfileStringW(L"Quellin", key, L"<missing>", value, 32, path);
        if (!lstrcmpW(value, L"<missing>")) {
            std::printf("FAILED: no key %ls in [Quellin]\n", key);
            ++failures;
        }
    }
    RechargeSettings file;
    RechargeSettings none;
    ReadRechargeSettings(path, &file);
    ReadRechargeSettings(missing, &none);
    Print("the file: ", file);
    Print("no file:  ", none);
    if (file.enabled != none.enabled || file.digitSize != none.digitSize || file.color != none.color ||
        file.trace != none.trace || file.soonSeconds != none.soonSeconds || file.soonColor != none.soonColor ||
        file.minSeconds != none.minSeconds || file.tenthsSeconds != none.tenthsSeconds ||
        file.soonSize != none.soonSize) {
        std::printf("FAILED: the file does not read back as the defaults\n");
        ++failures;
    }
    if (!failures)
        std::printf("passed: every key, read back as the defaults\n");
    // 1 stands for a failed check, 2 for wrong usage or a bad path.
    return failures ? 1 : 0;
}
