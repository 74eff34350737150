// The portable work of one clock frame whose time text is unchanged, for callgrind: the
// host's action for the place, the time text of the game time and its comparison with the
// text last sent (run by scripts/benchmark.sh). The Windows side of the frame (the movie
// test, the tick count, the settings file check once a second) is not counted here.
#include <cstdio>
#include <cstring>

#include "clock/clock_decision.h"
#include "clock/clock_text.h"

namespace {

char g_lastText[kClockTimeChars];

} // namespace

// Kept out of line so that callgrind can count it alone; true when nothing is to be sent.
extern "C" __attribute__((noinline)) bool UnchangedClockFrame(uint32_t gameMs)
{
    if (ClockActionFor(kHostVictoryPanel, kPlaceTop, 1) != ClockAction::Draw)
        return false;
    char text[kClockTimeChars];
    FormatClockTime(text, gameMs);
    return std::strcmp(text, g_lastText) == 0;
}

int main()
{
    FormatClockTime(g_lastText, 754000);
    bool unchanged = UnchangedClockFrame(754400);
    std::printf("clock frame at 12:34 with 12:34 last sent: %s\n", unchanged ? "nothing to send" : "a new text");
    return unchanged ? 0 : 1;
}
