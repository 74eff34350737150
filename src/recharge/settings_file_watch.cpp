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
    SettingsFileLook look = LookAtSettingsFile(g_watch, SettingsFileProbeAt(path), true, found);
    SettingsFileAction action = DecideSettingsFile(g_watch, look, found->writeTime);
    if (look == SettingsFileLook::Gone || action == SettingsFileAction::Read)
        ReadRechargeSettings(path, settings);
    else
        ParseRechargeSettings(NoSettingsFile(), *settings);
    return action;
}

void SayFileNotRead(SettingsFileAction action, const SettingsFileFound &found)
{
    if (action == SettingsFileAction::SayLocked)
        RechargeLogWrite("Quellin.ini could not be opened (another program holds it): the values in force stay; "
                         "tried again every second");
    else if (action == SettingsFileAction::SayTooLarge)
        RechargeLogWrite("Quellin.ini not read: %lu KiB, more than the 64 KiB a settings file may have; the values "
                         "in force stay",
                         static_cast<unsigned long>((found.size + 1023) / 1024));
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
    SayFileNotRead(action, found);
    return false;
}
