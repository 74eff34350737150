#include "recharge_host.h"

#include "global_ticks_query.h"
#include "hud_global_buttons.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace sim {

HMODULE StartRechargeHost(const Context &ctx, const std::string &settings, HudMovie *movie, bool globals)
{
    LayHud(movie ? movie : MakeHudMovie());
    if (globals) {
        LayGlobalButtons();
        LoadSimEngine();
        LayGlobalTicksImport();
    }
    if (!settings.empty())
        WriteFileBytes(InWork(ctx, L"Quellin.ini"), "[Quellin]\r\n" + settings);
    return StartHostWithAddon(ctx);
}

SquadPlay &PlaySelectedSquad(const std::vector<uint32_t> &abilities, int ticks)
{
    static SquadPlay play;
    play.squad = AddSquad(1, 0x501, abilities);
    SelectSquad(play.squad);
    HostSimulatePre(play.world);
    play.hud.PlayTicks(play.world, ticks);
    return play;
}

std::string NumberClip(int button)
{
    char path[32];
    snprintf(path, sizeof path, "ability_btn%02d.ov_cd", button);
    return path;
}

std::string GlobalNumberClip(int button)
{
    char path[48];
    snprintf(path, sizeof path, "global_abilities.global_btn%02d.ov_cd", button);
    return path;
}

namespace {

int SecondsOfText(const std::string &text)
{
    int minutes = 0, seconds = 0;
    char rest = 0;
    if (sscanf(text.c_str(), "%d:%d%c", &minutes, &seconds, &rest) == 2)
        return minutes * 60 + seconds;
    if (sscanf(text.c_str(), "%d%c", &seconds, &rest) == 1)
        return seconds;
    return -1;
}

ShownNumber ShownIn(const std::string &buttonPath)
{
    ShownNumber shown;
    std::string visible;
    const std::string prefix = buttonPath + ".";
    // One look at the button's clips: the HUD thread may be drawing meanwhile.
    const std::vector<std::pair<std::string, Clip>> inside = ClipsInside(TheHudMovie(), buttonPath);
    const std::map<std::string, Clip> clips(inside.begin(), inside.end());
    for (const auto &entry : clips) {
        std::string name = entry.first.substr(prefix.size());
        if (name.rfind("ov_", 0) != 0 || name.find('.') != std::string::npos || !entry.second.visible)
            continue;
        auto field = clips.find(entry.first + ".count_text");
        if (field == clips.end())
            continue;
        const Clip &text = field->second;
        if (!shown.copy.empty())
            Fail("exactly one number visible on %s, found %s and %s", buttonPath.c_str(), shown.copy.c_str(),
                 entry.first.c_str());
        shown = ShownNumber{SecondsOfText(text.text), text.textColor, entry.first};
    }
    return shown;
}

} // namespace

ShownNumber ShownOnButton(int button)
{
    return ShownIn(Format("ability_btn%02d", button));
}

ShownNumber ShownOnGlobalButton(int button)
{
    return ShownIn(Format("global_abilities.global_btn%02d", button));
}

int ShownSeconds(int button)
{
    return ShownOnButton(button).seconds;
}

int ShownGlobalSeconds(int button)
{
    return ShownOnGlobalButton(button).seconds;
}

size_t CountCalls(const std::string &command, const std::string &path)
{
    size_t count = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        if (call.name != command)
            continue;
        if (path.empty() || (!call.args.empty() && call.args[0].text == path))
            ++count;
    }
    return count;
}

size_t CallsOnButton(int button)
{
    char name[32];
    snprintf(name, sizeof name, "ability_btn%02d", button);
    size_t count = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        bool onPath = !call.args.empty() && call.args[0].text.find(name) != std::string::npos;
        count += onPath || call.name.find(name) != std::string::npos;
    }
    return count;
}

size_t CallsBesideChecks()
{
    size_t count = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie()))
        count += call.name != "Receive_DoesInstanceExist";
    return count;
}

std::vector<std::string> RechargeLines(const Context &ctx)
{
    return LogMessages(InWork(ctx, L"Quellin.log"));
}

bool HasRechargeLine(const Context &ctx, const std::string &prefix)
{
    for (const std::string &line : RechargeLines(ctx))
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace sim
