#include "recharge_host.h"

#include "global_ticks_query.h"
#include "hud_global_buttons.h"

#include <cstdio>
#include <cstdlib>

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

int SecondsIn(const std::string &clipPath)
{
    Clip clip = ClipState(TheHudMovie(), clipPath);
    if (!clip.exists || !clip.visible)
        return 0;
    std::string text = ClipState(TheHudMovie(), clipPath + ".count_text").text;
    int minutes = 0, seconds = 0;
    char rest = 0;
    if (sscanf(text.c_str(), "%d:%d%c", &minutes, &seconds, &rest) == 2)
        return minutes * 60 + seconds;
    if (sscanf(text.c_str(), "%d%c", &seconds, &rest) == 1)
        return seconds;
    return -1;
}

} // namespace

int ShownSeconds(int button)
{
    return SecondsIn(NumberClip(button));
}

int ShownGlobalSeconds(int button)
{
    return SecondsIn(GlobalNumberClip(button));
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
