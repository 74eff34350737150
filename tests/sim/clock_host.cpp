/*
 * Sets up the clock scenarios and checks what the movies show against the simulation's own time. A
 * scenario lays the HUD, loads the add-on and starts a match; each tick is then played, the clock
 * and its shadow are read back from the movie's clips, and their text is compared with one
 * computed from the match's ticks. Log helpers check the lines the add-on wrote meanwhile. The HUD
 * must be laid and the match started before times are compared.
 */
#include "clock_host.h"

#include <cstdio>
#include <cstring>

#include "match_host.h"
#include "recharge_host.h"

namespace sim {

namespace {

// The clock's markup, as the movie renders it: a paragraph with an alignment holding one
// font of the movie's title face, a size and a colour, around the text.
bool ParseMarkup(const std::string &markup, std::string *align, int *size, uint32_t *color, std::string *text)
{
    char alignText[16] = {}, inner[64] = {};
    unsigned rgb = 0;
    int consumed = 0;
    // The %n does not count towards the four conversions. An empty text fails the last one, and a
    // text over 63 characters leaves a remainder that is not the closing tags.
    if (sscanf(markup.c_str(), "<p align=\"%15[a-z]\"><font face=\"$TitleFont\" size=\"%d\" color=\"#%6x\">%63[^<]%n",
               alignText, size, &rgb, inner, &consumed) != 4)
        return false;
    *align = alignText;
    *color = rgb;
    *text = inner;
    // Scanning alone is lenient: it takes extra blanks, lower case hex or a colour of fewer
    // digits. Writing the markup again from the parsed values and comparing demands the exact
    // form.
    return markup.substr(consumed) == "</font></p>" &&
           markup == Format("<p align=\"%s\"><font face=\"$TitleFont\" size=\"%d\" color=\"#%06X\">%s</font></p>",
                            alignText, *size, rgb, inner);
}

} // namespace

void LayClockHud(const ClockHostOptions &options)
{
    LayHud(MakeHudMovie());
    LayHudForms(MakeMenuButtonMovie(options.label), MakeVictoryPanelMovie(), MakeMinimapMovie());
    SetVictoryPanelRunning(options.victoryPanel);
}

// The ini is written after the add-on is loaded but before the older add-on asks for the clock, so
// the file is in place by the time of that request.
HMODULE StartClockHost(const Context &ctx, const ClockHostOptions &options)
{
    LayClockHud(options);
    HMODULE addon = StartHostWithAddon(ctx);
    WriteOrvaneIni(ctx, options.orvane);
    if (options.showClock)
        OlderClockShows(ctx);
    return addon;
}

ShownClock ClockIn(HudFormKind host)
{
    return ClockInMovie(FormMovie(host));
}

ShownClock ClockInMovie(HudMovie *movie)
{
    ShownClock shown;
    shown.clock = ClipState(movie, "ov_clock");
    shown.shadow = ClipState(movie, "ov_clock_sh");
    shown.made = shown.clock.exists && shown.shadow.exists;
    shown.visible = shown.clock.exists && shown.clock.visible;
    // A clock without text is not a markup problem: the result returns with problem empty, and
    // callers judge it by made, visible and text.
    if (shown.clock.text.empty())
        return shown;
    std::string align, shadowAlign;
    int shadowSize = 0;
    uint32_t shadowColor = 0;
    // The shadow is parsed only when the clock's own markup is good, since its alignment and size
    // are compared with the clock's.
    if (!ParseMarkup(shown.clock.text, &shown.align, &shown.size, &shown.color, &shown.text))
        shown.problem = "the clock's markup \"" + shown.clock.text + "\"";
    else if (!ParseMarkup(shown.shadow.text, &shadowAlign, &shadowSize, &shadowColor, &shown.shadowText) ||
             shadowAlign != shown.align || shadowSize != shown.size || shadowColor != 0)
        shown.problem = "the shadow's markup \"" + shown.shadow.text + "\"";
    return shown;
}

// Parts of a second are dropped: 754999 ms gives "12:34", 3599999 ms gives "59:59" and 3725000 ms
// gives "1:02:05".
std::string ClockText(uint32_t ms)
{
    uint32_t s = ms / 1000, m = s / 60;
    if (ms >= 3600000)
        return Format("%u:%02u:%02u", ms / 3600000, m % 60, s % 60);
    return Format("%02u:%02u", m, s % 60);
}

uint32_t TrueGameMs()
{
    return static_cast<uint32_t>(HostMatchTicks()) * kTickMs;
}

std::vector<std::string> OrvaneLines(const Context &ctx)
{
    return LogMessages(OrvaneLog(ctx));
}

size_t CountOrvaneLines(const Context &ctx, const std::string &prefix)
{
    size_t count = 0;
    // Searching backwards from position 0 matches only at the start of the line. Unlike the
    // ordered check below, this comparison is case-sensitive.
    for (const std::string &line : OrvaneLines(ctx))
        count += line.rfind(prefix, 0) == 0;
    return count;
}

void ExpectOrvaneLinesInOrder(const Context &ctx, const std::vector<std::string> &prefixes)
{
    ExpectLinesInOrder(OrvaneLog(ctx), prefixes);
}

// One pass through the log: other lines may stand between the expected ones, and a matched line is
// stepped over, so the same prefix given twice needs two lines.
void ExpectLinesInOrder(const std::wstring &log, const std::vector<std::string> &prefixes)
{
    std::vector<std::string> lines = LogMessages(log);
    size_t at = 0;
    for (const std::string &prefix : prefixes) {
        // Movie addresses are written with %p, whose case the C library chooses.
        while (at < lines.size() && _strnicmp(lines[at].c_str(), prefix.c_str(), prefix.size()) != 0)
            ++at;
        if (at == lines.size()) {
            std::string all;
            for (const std::string &line : lines)
                all += "\n  " + line;
            Fail("a line \"%s...\" in %s after the lines before it; the log:%s", prefix.c_str(), Narrow(log).c_str(),
                 all.c_str());
        }
        ++at;
    }
}

std::string MovieText(HudMovie *movie)
{
    // The cast to a 32-bit integer compiles only where pointers have 32 bits.
    return Format("%08X", reinterpret_cast<uint32_t>(movie));
}

// The match is static, so the reference stays valid until the program ends and a second call
// starts again on the same world and HUD thread.
ClockMatch &StartClockMatch()
{
    SetUpdatedAbilityButtons(0);
    static ClockMatch match;
    HostSimulatePre(match.world);
    match.hud.Frames(2);
    return match;
}

void ExpectTrueTime(ClockMatch &match, HudFormKind host, int ticks, bool parens)
{
    for (int i = 0; i < ticks; ++i) {
        match.hud.PlayTicks(match.world, 1);
        ShownClock shown = ClockIn(host);
        std::string truth = ClockText(TrueGameMs());
        if (parens)
            truth = "(" + truth + ")";
        // Bad markup is reported first; otherwise it would show up below as a wrong time with an
        // empty text.
        Expect(shown.problem.empty(), "the clock's markup in the %s movie: %s", HudFormName(host),
               shown.problem.c_str());
        Expect(shown.visible && shown.text == truth && shown.shadowText == truth,
               "the %s movie to show %s at %u ms of game time, found %s \"%s\"", HudFormName(host), truth.c_str(),
               TrueGameMs(), shown.visible ? "visible" : "hidden", shown.text.c_str());
    }
}

} // namespace sim
