#pragma once
#include <cstdint>

#include "recharge/settings/recharge_settings.h"
#include "startup/settings_watch.h"

// Quellin.ini at the add-on's settings path: read at the start, and again on the HUD thread
// whenever its last-write time or its size changes. Every read holds the file open, so that no
// other program can take it while its keys are read, and counts only when the file's write
// time and size are the same after the read as before. A file another program holds without
// sharing, one that changed while it was read, or one above 64 KiB, is not read: the values in
// force stay, and a line says why (once per write time and size); a file removed keeps the
// values read last.

// The start's read, the file looked at as the HUD thread will look at it, so that its first
// look knows the file's write time. `path` is kept for the looks that follow (it must outlive
// them); empty, there is no file and no look. A file that is not read (held by another program,
// changed while read, too large) gives every default: its look says which, for StartReadLine.
// Run again by a start that waits for a held file.
SettingsFileLook ReadRechargeSettingsAtStart(const wchar_t *path, RechargeSettings *settings,
                                             SettingsFileFound *found);

// The HUD thread's look, at most once per 1000 ms: true when the file changed and was read
// into `settings`, which keeps its values otherwise.
bool RechargeSettingsReRead(uint32_t now, RechargeSettings *settings);
