/*
 * Decides when the settings file is parsed. The start stores the path and gives g_watch its first
 * probe; later looks probe the same path and pass the result to the same watch, whose action says
 * whether to read. Until the start has run, the path is empty and a re-read returns false.
 */
#include "recharge/settings_file_watch.h"

#include "recharge/settings_file.h"
#include "startup/settings_file_probe.h"
#include "startup/text_log.h"

namespace {

const wchar_t *g_path = L"";
SettingsWatch g_watch;

} // namespace

SettingsFileAction ReadRechargeSettingsAtStart(const wchar_t *path, RechargeSettings *settings,
                                               SettingsFileFound *found)
{
    g_path = path;
    *found = SettingsFileFound{0, 0};
    if (path[0] == L'\0') {
        ParseRechargeSettings(NoSettingsFile(), *settings);
        return SettingsFileAction::Keep;
    }
    SettingsFileAction action = FirstLookAtSettingsFile(g_watch, SettingsFileProbeAt(path), found);
    if (action == SettingsFileAction::Read)
        ReadRechargeSettings(path, settings);
    else
        ParseRechargeSettings(NoSettingsFile(), *settings);
    return action;
}

void SayFileNotRead(SettingsFileAction action, const SettingsFileFound &found)
{
    char line[160];
    if (SettingsFileNotReadLine(line, sizeof line, "Quellin.ini", action, found))
        RechargeLogWrite("%s", line);
}

bool RechargeSettingsReRead(uint32_t now, RechargeSettings *settings)
{
    if (g_path[0] == L'\0')
        return false;
    SettingsFileFound found;
    SettingsFileAction action = CheckSettingsFile(g_watch, now, SettingsFileProbeAt(g_path), &found);
    if (action == SettingsFileAction::Read) {
        ReadRechargeSettings(g_path, settings);
        return true;
    }
    // Reached for each action but Read, with the caller's record untouched.
    SayFileNotRead(action, found);
    return false;
}
