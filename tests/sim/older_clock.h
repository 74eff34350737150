// A stand-in for an older sibling clock add-on (Orvane.dll) that hands its clock to the
// match core: its own folder with its Orvane.ini and its log, and its call of showClock
// (operation 8 of a match core record) on a thread of its own.
#pragma once

#include <string>

#include "sim.h"

namespace sim {

using ShowClockOperation = void(__cdecl *)(const wchar_t *settingsPath, const wchar_t *logPath);

std::wstring OrvaneIni(const Context &ctx);  // <work dir>\Orvane\Orvane.ini
std::wstring OrvaneLog(const Context &ctx);  // <work dir>\Orvane\Orvane.log
// Writes Orvane.ini with these lines under [Orvane]; its last-write time always differs from
// the one before, as a player's edit gives.
void WriteOrvaneIni(const Context &ctx, const std::string &lines);
// The older add-on's call, through the published record unless another operation is given,
// with its log unless another is given.
void OlderClockShows(const Context &ctx, ShowClockOperation showClock = nullptr, const std::wstring &log = L"");

} // namespace sim
