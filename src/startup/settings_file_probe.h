#pragma once
#include "startup/settings_watch.h"

// The Windows look at a settings file.
struct SettingsFileAt {
    const wchar_t *path;  // outlives the probe's use
    void *held;           // the handle that holds the file open during a read
};

// The probe of `at`, which must outlive its use.
SettingsFileProbe SettingsFileProbeAt(SettingsFileAt *at);
