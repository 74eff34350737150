#include "startup/settings_watch.h"

#include "startup/format_bounded.h"

bool SameFile(const SettingsFileFound &a, const SettingsFileFound &b)
{
    return a.writeTime == b.writeTime && a.size == b.size;
}

bool SettingsLookDue(SettingsWatch &watch, uint32_t now)
{
    if (now - watch.lastLookMs < kSettingsLookEveryMs)
        return false;
    watch.lastLookMs = now;
    return true;
}

SettingsFileLook LookAtSettingsFile(const SettingsWatch &watch, const SettingsFileProbe &probe, bool evenUnchanged,
                                    SettingsFileFound *found)
{
    if (!probe.attributes(probe.context, &found->writeTime, &found->size)) {
        // A failed query may have written part of an answer.
        *found = SettingsFileFound{0, 0};
        return SettingsFileLook::Gone;
    }
    if (SameFile(*found, watch.inForce) && !evenUnchanged)
        return SettingsFileLook::Unchanged;
    if (found->size > kSettingsFileMaxBytes)
        return SettingsFileLook::TooLarge;
    return probe.opens(probe.context) ? SettingsFileLook::Readable : SettingsFileLook::Locked;
}

SettingsFileAction DecideSettingsFile(SettingsWatch &watch, SettingsFileLook look, const SettingsFileFound &found)
{
    switch (look) {
    case SettingsFileLook::Readable:
        watch.inForce = found;
        watch.reported = SettingsFileFound{0, 0};
        return SettingsFileAction::Read;
    case SettingsFileLook::Locked:
        if (SameFile(watch.reported, found))
            return SettingsFileAction::Keep;
        watch.reported = found;
        return SettingsFileAction::SayLocked;
    case SettingsFileLook::TooLarge:
        // A look that finds it again (asked even when unchanged) says nothing more.
        if (SameFile(watch.inForce, found))
            return SettingsFileAction::Keep;
        watch.inForce = found;
        return SettingsFileAction::SayTooLarge;
    case SettingsFileLook::Gone:
    case SettingsFileLook::Unchanged:
        break;
    }
    return SettingsFileAction::Keep;
}

SettingsFileAction CheckSettingsFile(SettingsWatch &watch, uint32_t now, const SettingsFileProbe &probe,
                                     SettingsFileFound *found)
{
    *found = SettingsFileFound{0, 0};
    if (!SettingsLookDue(watch, now))
        return SettingsFileAction::Keep;
    SettingsFileLook look = LookAtSettingsFile(watch, probe, false, found);
    return DecideSettingsFile(watch, look, *found);
}

SettingsFileAction FirstLookAtSettingsFile(SettingsWatch &watch, const SettingsFileProbe &probe,
                                           SettingsFileFound *found)
{
    SettingsFileLook look = LookAtSettingsFile(watch, probe, true, found);
    if (look == SettingsFileLook::Gone)
        return SettingsFileAction::Read;
    return DecideSettingsFile(watch, look, *found);
}

bool SettingsFileNotReadLine(char *out, size_t size, const char *fileName, SettingsFileAction action,
                             const SettingsFileFound &found)
{
    if (action == SettingsFileAction::SayLocked) {
        FormatBounded(out, size,
                      "%s could not be opened (another program holds it): the values in force stay; tried again "
                      "every second",
                      fileName);
        return true;
    }
    if (action == SettingsFileAction::SayTooLarge) {
        FormatBounded(out, size, "%s not read: %lu KiB, more than the %lu KiB a settings file may have; the values "
                                 "in force stay",
                      fileName, static_cast<unsigned long>((found.size + 1023) / 1024),
                      static_cast<unsigned long>(kSettingsFileMaxBytes / 1024));
        return true;
    }
    return false;
}
