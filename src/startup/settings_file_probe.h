#pragma once
#include "startup/settings_watch.h"

// The Windows look at a settings file: the probe's context is the file's path (a wide string
// that outlives the probe's use).
SettingsFileProbe SettingsFileProbeAt(const wchar_t *path);
