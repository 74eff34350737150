// The host simulator: scenarios that play the host around the real Quellin.dll and
// check what it logs, publishes and draws. A scenario is a function registered by name;
// DOW2.exe runs one per process: DOW2.exe <scenario[:case]> <work dir> <Quellin.dll> <Quellin.map>.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/match_core_record.h"
#include "patch/host_profile.h"

namespace sim {

struct Context {
    std::string scenario;
    std::string variant;      // the part after ':' in the scenario argument, or ""
    std::wstring workDir;     // ends with a backslash; emptied before the scenario runs
    std::wstring addonBuild;  // the built Quellin.dll
    std::wstring addonMap;    // its link map, to find functions the DLL does not export
};

using ScenarioFunction = void (*)(Context &);

struct Registrar {
    Registrar(const char *name, ScenarioFunction run);
};

#define SIM_CONCAT2(a, b) a##b
#define SIM_CONCAT(a, b) SIM_CONCAT2(a, b)
#define SCENARIO(name)                                                                                                \
    static void SIM_CONCAT(Scenario_, name)(sim::Context &);                                                         \
    static sim::Registrar SIM_CONCAT(registrar_, name)(#name, SIM_CONCAT(Scenario_, name));                           \
    static void SIM_CONCAT(Scenario_, name)(sim::Context & ctx)

// ---- checks: a failed expectation ends the process with exit code 1 and says which ----
[[noreturn]] void Fail(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
void Expect(bool ok, const char *format, ...) __attribute__((format(gnu_printf, 2, 3)));
void Note(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));

// ---- files in the work dir ----
std::wstring InWork(const Context &ctx, const std::wstring &name);
std::string ReadFileBytes(const std::wstring &path);  // "" when missing
bool FileExists(const std::wstring &path);
void WriteFileBytes(const std::wstring &path, const std::string &bytes);
std::string Narrow(const std::wstring &text);
std::wstring Widen(const std::string &text);

// A log's lines: each must end with CRLF and begin with a "HH:MM:SS " time prefix, which is
// checked and cut off. `stamps` receives the seconds since midnight of each line.
std::vector<std::string> LogMessages(const std::wstring &path, std::vector<int> *stamps = nullptr);
int SecondsOfDayNow();
// Expects the log to hold exactly these messages, in order.
void ExpectLog(const std::wstring &path, const std::vector<std::string> &messages);
size_t CountMessages(const std::wstring &path, const std::string &message);

// ---- the add-on ----
// Copies the built DLL into the work dir (or dir\name when given) and loads it as the launcher does.
HMODULE LoadAddon(const Context &ctx, const std::wstring &relativeName = L"Quellin.dll");
// Address of a function or variable of a loaded add-on, by its demangled name in the link map.
void *AddonSymbol(const Context &ctx, HMODULE addon, const char *name);
template <typename T> T AddonFunction(const Context &ctx, HMODULE addon, const char *name)
{
    return reinterpret_cast<T>(AddonSymbol(ctx, addon, name));
}

std::string CoreVariableName();
std::string CoreVariableValue(bool *exists = nullptr);
const MatchCoreRecord *PublishedRecord();

// ---- the host's memory ----
inline uint32_t Address(HostRow row) { return HostAddress(row); }
void LayBytes(uint32_t address, const void *bytes, size_t size);
void LayWord(uint32_t address, uint32_t value);
uint32_t ReadWord(uint32_t address);
void ProtectHost(uint32_t address, size_t size, DWORD protection);
// The session object behind HOST_SESSION_POINTER, holding these flags; a null pointer
// when `present` is false.
void LaySession(uint32_t flags, bool present = true);

} // namespace sim
