// A host for clock scenarios: the HUD with its ability buttons and the three forms of the
// clock's hosts, the simulation, the add-on loaded and an older clock add-on that asked for
// the clock; what each host's movie shows, read back, and the true game time.
#pragma once

#include <string>
#include <vector>

#include "hud_forms.h"
#include "hud_thread.h"
#include "older_clock.h"

namespace sim {

struct ClockHostOptions {
    std::string orvane;         // lines of Orvane.ini under [Orvane]
    int label = 7;              // the Menu button's label "menu_btn.instance<label>"; 0: none
    bool victoryPanel = true;   // the victory point panel runs its update
    bool showClock = true;      // the older add-on asks for the clock at once
};
// Lays the HUD and its forms, starts the host with the add-on, writes Orvane.ini and (when
// asked) has the older add-on call showClock through the published record.
HMODULE StartClockHost(const Context &ctx, const ClockHostOptions &options);
// The same HUD and forms without the simulation or the add-on.
void LayClockHud(const ClockHostOptions &options);

// What a host's movie shows of the clock.
struct ShownClock {
    bool made = false;            // both fields exist
    bool visible = false;         // the clock field is visible
    Clip clock, shadow;           // the two fields
    std::string text, align;      // from the clock's markup
    int size = 0;
    uint32_t color = 0;
    std::string shadowText;       // the shadow's markup's text; its colour must be black
    std::string problem;          // markup that is not the clock's form, or ""
};
ShownClock ClockIn(HudFormKind host);
ShownClock ClockInMovie(HudMovie *movie);
// The time text of the game time in ms: "mm:ss", from an hour on "h:mm:ss".
std::string ClockText(uint32_t ms);
// The simulation's true game time of the current match.
uint32_t TrueGameMs();

// The older add-on's log (the match core writes there once showClock was called).
std::vector<std::string> OrvaneLines(const Context &ctx);
size_t CountOrvaneLines(const Context &ctx, const std::string &prefix);
// Expects lines starting with these prefixes, in this order, among a log's lines.
void ExpectLinesInOrder(const std::wstring &log, const std::vector<std::string> &prefixes);
void ExpectOrvaneLinesInOrder(const Context &ctx, const std::vector<std::string> &prefixes);
// A host movie's address as the add-on's lines give it.
std::string MovieText(HudMovie *movie);

// A match and the HUD thread that plays beside it.
struct ClockMatch {
    World world;
    HudThread hud;
};
// A match started (SimulatePre) with the HUD playing two frames before the first tick. No
// squad is selected: the frames update no ability button, so that they stay quick.
ClockMatch &StartClockMatch();
// Every tick: the host shows the true game time, as plain text or in parentheses.
void ExpectTrueTime(ClockMatch &match, HudFormKind host, int ticks, bool parens = false);

} // namespace sim
