/*
 * Builds the clock's text in three steps: game milliseconds become a time, the place decides its
 * parentheses and alignment, and both go into markup once for the field and once for its shadow.
 * The array parameters fix each buffer's size at compile time.
 */
#include "clock/clock_text.h"

#include "startup/format_bounded.h"

void FormatClockTime(char (&out)[kClockTimeChars], uint32_t gameMs)
{
    unsigned long s = gameMs / 1000u;
    unsigned long m = s / 60u;
    // 3,599,999 ms gives "59:59"; 3,725,000 ms gives s = 3725 and m = 62, hence "1:02:05".
    if (gameMs >= 3600000u)
        FormatBounded(out, sizeof out, "%lu:%02lu:%02lu", static_cast<unsigned long>(gameMs / 3600000u), m % 60u,
                      s % 60u);
    else
        FormatBounded(out, sizeof out, "%02lu:%02lu", m, s % 60u);
}

const char *WrapClockTime(char (&out)[kClockWrappedChars], int32_t place, const char *time)
{
    if (place == kPlaceMenu) {
        FormatBounded(out, sizeof out, "(%s)", time);
        return "left";
    }
    FormatBounded(out, sizeof out, "%s", time);
    return place == kPlaceMinimap ? "left" : "center";
}

void FormatClockMarkup(char (&out)[kClockMarkupChars], const char *align, int32_t fontSize, uint32_t color,
                       const char *text)
{
    // The mask drops the top byte, so %06lX yields exactly six digits.
    FormatBounded(out, sizeof out, "<p align=\"%s\"><font face=\"$TitleFont\" size=\"%d\" color=\"#%06lX\">%s</font></p>",
                  align, static_cast<int>(fontSize), static_cast<unsigned long>(color & 0xFFFFFFu), text);
}

void FormatShadowMarkup(char (&out)[kClockMarkupChars], const char *align, int32_t fontSize, const char *text)
{
    FormatBounded(out, sizeof out, "<p align=\"%s\"><font face=\"$TitleFont\" size=\"%d\" color=\"#000000\">%s</font></p>",
                  align, static_cast<int>(fontSize), text);
}
