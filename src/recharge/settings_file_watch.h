#pragma once
#include <cstdint>

#include "recharge/recharge_settings.h"
#include "startup/settings_watch.h"

// Quellin.ini at the add-on's settings path: read at the start, and again on the HUD thread
// whenever its last-write time or its size changes. A file another program holds without
// sharing, or one above 64 KiB, is not read: the values in force stay, and a line says why
// (once per write time and size); a file removed keeps the values read last.

// The start's read, the file looked at as the HUD thread will look at it, so that its first
// look knows the file's write time. `path` is kept for the looks that follow (it must outlive
// them); empty, there is no file and no look. A file that is not read gives every default;
// the action and what the look found are for SayFileNotRead, once the banner is written.
SettingsFileAction ReadRechargeSettingsAtStart(const wchar_t *path, RechargeSettings *settings,
                                               SettingsFileFound *found);
// The line for a file that was not read (locked, too large); nothing for any other action.
void SayFileNotRead(SettingsFileAction action, const SettingsFileFound &found);

// The HUD thread's look, at most once per 1000 ms: true when the file changed and was read
// into `settings`, which keeps its values otherwise.
bool RechargeSettingsReRead(uint32_t now, RechargeSettings *settings);
