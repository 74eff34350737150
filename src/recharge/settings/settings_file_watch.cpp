/*
 * Reads the settings file at the start and on later looks, with one path and one watch record
 * shared by both. Each look hands a probe and the ReadInto callback to the watch functions, and
 * the callback fills a temporary record. That record reaches the caller only when the outcome is
 * Read. The start's read has to come first, because later looks return false while the path is
 * empty.
 */
#include "recharge/settings/settings_file_watch.h"

#include "recharge/settings/settings_file.h"
#include "startup/settings_file_probe.h"
#include "startup/text_log.h"

namespace {

const wchar_t *g_path = L"";
SettingsWatch g_watch;

// What one read of the file found, taken only when it was read whole.
struct Read {
    const wchar_t *path;
    RechargeSettings settings;
};

void ReadInto(void *context)
{
    auto *read = static_cast<Read *>(context);
    ReadRechargeSettings(read->path, &read->settings);
}

} // namespace

SettingsFileLook ReadRechargeSettingsAtStart(const wchar_t *path, RechargeSettings *settings,
                                             SettingsFileFound *found)
{
    g_path = path;
    *found = SettingsFileFound{0, 0};
    // Defaults go in before anything can return, so the caller has a complete record even when the
    // path is empty or the look does not end in Read.
    ParseRechargeSettings(NoSettingsFile(), *settings);
    if (path[0] == L'\0')
        return SettingsFileLook::Gone;
    SettingsFileAt at{path, nullptr};
    Read read{path, *settings};
    SettingsFileLook look =
        FirstLookAtSettingsFile(g_watch, SettingsFileProbeAt(&at), SettingsFileReader{ReadInto, &read}, found);
    if (look == SettingsFileLook::Read)
        *settings = read.settings;
    return look;
}

bool RechargeSettingsReRead(uint32_t now, RechargeSettings *settings)
{
    if (g_path[0] == L'\0')
        return false;
    SettingsFileAt at{g_path, nullptr};
    Read read{g_path, *settings};
    SettingsFileFound found;
    SettingsFileAction action =
        CheckSettingsFile(g_watch, now, SettingsFileProbeAt(&at), SettingsFileReader{ReadInto, &read}, &found);
    if (action == SettingsFileAction::Read) {
        *settings = read.settings;
        return true;
    }
    char line[160];
    if (SettingsFileNotReadLine(line, sizeof line, "Quellin.ini", action, found))
        RechargeLogWrite("%s", line);
    return false;
}
