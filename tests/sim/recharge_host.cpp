/*
 * Sets up a host process with a HUD and the add-on in it, then reads back what the add-on drew by
 * looking at the movie's clips, its recorded calls and the log. StartRechargeHost has to run
 * first, as it lays the movie that the readers look at. The button readers share one path: a
 * button's number becomes a clip path, ShownIn finds the visible copy under it and ReadText turns
 * its text into seconds and tenths. TimeText and ShowsTime touch no movie and hold such a number
 * against a remaining time in milliseconds.
 */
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
    // Written before the host starts, so that the add-on finds its settings when it loads. With
    // empty settings no file is written here.
    if (!settings.empty())
        WriteFileBytes(InWork(ctx, L"Quellin.ini"), "[Quellin]\r\n" + settings);
    return StartHostWithAddon(ctx);
}

SquadPlay &PlaySelectedSquad(const std::vector<uint32_t> &abilities, int ticks)
{
    // Static, so the world and the HUD thread outlive this call and the returned reference stays
    // valid.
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

// The seconds and the tenths of a number's text: "1:40", "59", "2.4".
void ReadText(const std::string &text, ShownNumber &shown)
{
    // The trailing %c in each pattern catches leftover text: "59x" converts two items instead of
    // one and is refused. "2.4" fails the second pattern the same way, as its dot lands in `rest`,
    // and so reaches the third. %1d skips spaces, so the dot's place is checked too, which refuses
    // "2. 4".
    int minutes = 0, seconds = 0, tenth = 0;
    char rest = 0;
    shown.text = text;
    shown.seconds = -1;
    shown.tenths = 0;
    if (sscanf(text.c_str(), "%d:%d%c", &minutes, &seconds, &rest) == 2)
        shown.seconds = minutes * 60 + seconds;
    else if (sscanf(text.c_str(), "%d%c", &seconds, &rest) == 1)
        shown.seconds = seconds;
    else if (sscanf(text.c_str(), "%d.%1d%c", &seconds, &tenth, &rest) == 2 && text.find('.') + 2 == text.size())
        shown.tenths = seconds * 10 + tenth;
    // Rounds up to whole seconds: 24 tenths give 3, 20 give 2. "0.0" has no tenths above zero and
    // keeps the -1.
    if (shown.tenths > 0)
        shown.seconds = (shown.tenths + 9) / 10;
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
        // Only direct children count: a dot left in the name means a clip deeper down, such as a
        // copy's own text field.
        if (name.rfind("ov_", 0) != 0 || name.find('.') != std::string::npos || !entry.second.visible)
            continue;
        auto field = clips.find(entry.first + ".count_text");
        if (field == clips.end())
            continue;
        const Clip &text = field->second;
        if (!shown.copy.empty())
            Fail("exactly one number visible on %s, found %s and %s", buttonPath.c_str(), shown.copy.c_str(),
                 entry.first.c_str());
        shown.color = text.textColor;
        shown.scale = entry.second.scaleX;
        shown.copy = entry.first;
        ReadText(text.text, shown);
    }
    return shown;
}

} // namespace

std::string TimeText(uint32_t msLeft, int tenthsSeconds)
{
    if (msLeft == 0)
        return "";
    // Both round up, so 2301 ms is 24 tenths or 3 seconds. The limit is held against the
    // milliseconds: with tenthsSeconds 3, 3000 gives "3.0" but 3001 gives "4".
    uint32_t tenths = (msLeft + 99) / 100, seconds = (msLeft + 999) / 1000;
    if (msLeft <= static_cast<uint32_t>(tenthsSeconds) * 1000)
        return Format("%u.%u", tenths / 10, tenths % 10);
    return seconds < 100 ? Format("%u", seconds) : Format("%u:%02u", seconds / 60, seconds % 60);
}

bool ShowsTime(const ShownNumber &number, uint32_t msLeft, int tenthsSeconds, bool exact)
{
    int seconds = static_cast<int>((msLeft + 999) / 1000), tenths = static_cast<int>((msLeft + 99) / 100);
    std::string truth = TimeText(msLeft, tenthsSeconds);
    if (number.seconds <= 0)
        return false;
    if (number.tenths > 0)
        return exact ? number.text == truth : std::abs(number.tenths - tenths) <= 2;
    bool inTenths = truth.find('.') != std::string::npos;
    // With tenthsSeconds 3 a whole number passes from 29 tenths up, that is from 2801 ms. With 0
    // the last condition holds for every time.
    return std::abs(number.seconds - seconds) <= 1 && !(exact && inTenths) && tenths >= tenthsSeconds * 10 - 1;
}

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

void ExpectPlacedAt(const std::string &copy, double x, double y, double scale)
{
    Clip clip = ClipState(TheHudMovie(), copy);
    Expect(clip.exists && clip.scaleX == scale && clip.scaleY == scale && std::abs(clip.x - x) < 1e-9 &&
               std::abs(clip.y - y) < 1e-9,
           "%s at (%g, %g) scaled %g, found (%g, %g) scaled %g", copy.c_str(), x, y, scale, clip.x, clip.y,
           clip.scaleX);
}

size_t CountCalls(const std::string &command, const std::string &path)
{
    size_t count = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        if (call.name != command)
            continue;
        // An empty path counts every call of the command; otherwise the first argument must be the
        // whole path, so calls on clips inside it are left out.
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
        // A search within the text, so calls on clips inside the button count too. A call that
        // names the button in both places counts once.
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
