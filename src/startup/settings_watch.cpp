#include "startup/settings_watch.h"

bool SettingsLookDue(SettingsWatch &watch, uint32_t now)
{
    if (now - watch.lastLookMs < kSettingsLookEveryMs)
        return false;
    watch.lastLookMs = now;
    return true;
}

SettingsFileLook LookAtSettingsFile(const SettingsWatch &watch, const SettingsFileProbe &probe, bool evenUnchanged,
                                    uint64_t *writeTime)
{
    uint64_t size = 0;
    *writeTime = 0;
    if (!probe.attributes(probe.context, writeTime, &size))
        return SettingsFileLook::Gone;
    if (*writeTime == watch.writeTime && !evenUnchanged)
        return SettingsFileLook::Unchanged;
    if (size > kSettingsFileMaxBytes)
        return SettingsFileLook::TooLarge;
    return probe.opens(probe.context) ? SettingsFileLook::Readable : SettingsFileLook::Locked;
}

SettingsFileAction DecideSettingsFile(SettingsWatch &watch, SettingsFileLook look, uint64_t writeTime)
{
    switch (look) {
    case SettingsFileLook::Readable:
        watch.writeTime = writeTime;
        watch.reportedTime = 0;
        return SettingsFileAction::Read;
    case SettingsFileLook::Locked:
        if (watch.reportedTime == writeTime)
            return SettingsFileAction::Keep;
        watch.reportedTime = writeTime;
        return SettingsFileAction::SayLocked;
    case SettingsFileLook::TooLarge:
        // A look that finds it again (asked even when unchanged) says nothing more.
        if (watch.writeTime == writeTime)
            return SettingsFileAction::Keep;
        watch.writeTime = writeTime;
        return SettingsFileAction::SayTooLarge;
    case SettingsFileLook::Gone:
    case SettingsFileLook::Unchanged:
        break;
    }
    return SettingsFileAction::Keep;
}

SettingsFileAction CheckSettingsFile(SettingsWatch &watch, uint32_t now, const SettingsFileProbe &probe)
{
    if (!SettingsLookDue(watch, now))
        return SettingsFileAction::Keep;
    uint64_t writeTime;
    SettingsFileLook look = LookAtSettingsFile(watch, probe, false, &writeTime);
    return DecideSettingsFile(watch, look, writeTime);
}
