/*
 * Decides when an ini file is read again and words the message when that fails. A look compares
 * the file's write time and size with the pair in force and, if they differ, runs the reader while
 * the file is held; the decision on that look then updates the watch, the state carried from one
 * look to the next. The first look takes the same two steps, but without the clock and even for an
 * unchanged file.
 */
#include "startup/settings_watch.h"

#include "startup/format_bounded.h"

bool SameFile(const SettingsFileFound &a, const SettingsFileFound &b)
{
    return a.writeTime == b.writeTime && a.size == b.size;
}

bool SettingsLookDue(SettingsWatch &watch, uint32_t now)
{
    // The unsigned difference survives the tick count's wrap: from 0xFFFFFF00 to 0x00000300 it is
    // 1024, so the look is due.
    if (now - watch.lastLookMs < kSettingsLookEveryMs)
        return false;
    watch.lastLookMs = now;
    return true;
}

SettingsFileLook LookAtSettingsFile(const SettingsWatch &watch, const SettingsFileProbe &probe, bool evenUnchanged,
                                    const SettingsFileReader &reader, SettingsFileFound *found)
{
    if (!probe.attributes(probe.context, &found->writeTime, &found->size)) {
        // A failed query may have written part of an answer.
        *found = SettingsFileFound{0, 0};
        return SettingsFileLook::Gone;
    }
    // Tested before the size, so an oversized file already noted in the watch ends here on later
    // checks.
    if (SameFile(*found, watch.inForce) && !evenUnchanged)
        return SettingsFileLook::Unchanged;
    if (found->size > kSettingsFileMaxBytes)
        return SettingsFileLook::TooLarge;
    if (!probe.hold(probe.context))
        return SettingsFileLook::Locked;
    reader.read(reader.context);
    // Written, emptied, replaced or removed while it was read: some keys may have come from
    // another file than the others, or from none.
    SettingsFileFound after{0, 0};
    // Queried while the file is still held; a query that fails counts as a change, so the values
    // just read are not taken.
    bool same = probe.attributes(probe.context, &after.writeTime, &after.size) && SameFile(after, *found);
    probe.release(probe.context);
    return same ? SettingsFileLook::Read : SettingsFileLook::Changed;
}

SettingsFileAction DecideSettingsFile(SettingsWatch &watch, SettingsFileLook look, const SettingsFileFound &found)
{
    switch (look) {
    case SettingsFileLook::Read:
        watch.inForce = found;
        // Forgets the reported lock, so a later one is announced even if its write time and size
        // match the earlier report.
        watch.reported = SettingsFileFound{0, 0};
        return SettingsFileAction::Read;
    case SettingsFileLook::Locked:
        // The pair in force stays untouched here, which is what makes the next look try the file
        // again.
        if (SameFile(watch.reported, found))
            return SettingsFileAction::Keep;
        watch.reported = found;
        return SettingsFileAction::SayLocked;
    case SettingsFileLook::TooLarge:
        // A look that finds it again (asked even when unchanged) says nothing more.
        if (SameFile(watch.inForce, found))
            return SettingsFileAction::Keep;
        // Noted as in force although none of its values were read: the next look then finds it
        // unchanged and stays silent until its write time or size differs.
        watch.inForce = found;
        return SettingsFileAction::SayTooLarge;
    case SettingsFileLook::Changed:  // looked at again at the next look, as it is then
    // The pair in force outlives a removed file, so the same file put back with its old write time
    // and size is not read again.
    case SettingsFileLook::Gone:
    case SettingsFileLook::Unchanged:
        break;
    }
    return SettingsFileAction::Keep;
}

SettingsFileAction CheckSettingsFile(SettingsWatch &watch, uint32_t now, const SettingsFileProbe &probe,
                                     const SettingsFileReader &reader, SettingsFileFound *found)
{
    *found = SettingsFileFound{0, 0};
    if (!SettingsLookDue(watch, now))
        return SettingsFileAction::Keep;
    SettingsFileLook look = LookAtSettingsFile(watch, probe, false, reader, found);
    return DecideSettingsFile(watch, look, *found);
}

SettingsFileLook FirstLookAtSettingsFile(SettingsWatch &watch, const SettingsFileProbe &probe,
                                         const SettingsFileReader &reader, SettingsFileFound *found)
{
    SettingsFileLook look = LookAtSettingsFile(watch, probe, true, reader, found);
    // Nothing can be held here, so the reader runs without it. Calling the result a read puts the
    // zero pair in force, and a file that appears later differs from it and is read.
    if (look == SettingsFileLook::Gone) {
        reader.read(reader.context);
        look = SettingsFileLook::Read;
    }
    // Called for its effect on the watch. A lock found here is noted as reported, so the periodic
    // check does not announce the same file again.
    DecideSettingsFile(watch, look, *found);
    return look;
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
        // The size is rounded up: 65537 bytes give 65 KiB, where rounding down would print 64 KiB
        // as more than 64.
        FormatBounded(out, size, "%s not read: %lu KiB, more than the %lu KiB a settings file may have; the values "
                                 "in force stay",
                      fileName, static_cast<unsigned long>((found.size + 1023) / 1024),
                      static_cast<unsigned long>(kSettingsFileMaxBytes / 1024));
        return true;
    }
    return false;
}

bool StartLookAgain(SettingsFileLook look, uint32_t waitedMs)
{
    // Only these two results can improve by waiting; at 4900 ms another look is made, at 5000 ms
    // no more.
    return (look == SettingsFileLook::Locked || look == SettingsFileLook::Changed) && waitedMs < kStartWaitMs;
}

bool StartReadLine(char *out, size_t size, const char *fileName, SettingsFileLook look, const SettingsFileFound &found,
                   uint32_t waitedMs)
{
    switch (look) {
    case SettingsFileLook::Read:
        if (waitedMs == 0)
            return false;
        FormatBounded(out, size, "%s was held by another program at start: read %lu ms later", fileName,
                      static_cast<unsigned long>(waitedMs));
        return true;
    case SettingsFileLook::Locked:
    case SettingsFileLook::Changed:
        FormatBounded(out, size,
                      "%s could not be read at start: the defaults are in force (another program held it for %lu "
                      "ms); tried again every second",
                      fileName, static_cast<unsigned long>(waitedMs));
        return true;
    case SettingsFileLook::TooLarge:
        FormatBounded(out, size, "%s not read: %lu KiB, more than the %lu KiB a settings file may have; the "
                                 "defaults are in force",
                      fileName, static_cast<unsigned long>((found.size + 1023) / 1024),
                      static_cast<unsigned long>(kSettingsFileMaxBytes / 1024));
        return true;
    // The first look returns neither: it turns a missing file into a read and never stops at an
    // unchanged one.
    case SettingsFileLook::Gone:
    case SettingsFileLook::Unchanged:
        break;
    }
    return false;
}
