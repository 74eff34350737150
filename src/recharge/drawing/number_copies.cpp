/*
 * Chooses the copy a number is drawn in from its seconds and the settings, and works out the
 * colour and digit size that copy should have. ChangesForCopy compares these with the recorded
 * CopyState, so a copy is touched only where the two differ.
 */
#include "recharge/drawing/number_copies.h"

const char *CopyName(int32_t copy)
{
    static const char *const kNames[kNumberCopies] = {"ov_cd", "ov_cd_own", "ov_cd_soon"};
    // A number outside the range falls back to ov_cd.
    return copy >= 0 && copy < kNumberCopies ? kNames[copy] : kNames[kCopyColored];
}

bool IsSoon(const RechargeSettings &settings, int32_t seconds)
{
    // With soonSeconds 5, 5 is soon and 6 is not; with 0 nothing is.
    return seconds > 0 && seconds <= settings.soonSeconds;
}

NumberCopy CopyForSeconds(const RechargeSettings &settings, int32_t seconds, bool coloredEver)
{
    if (IsSoon(settings, seconds))
        return kCopySoon;
    return settings.color == kGameColor && coloredEver ? kCopyKept : kCopyColored;
}

uint32_t ColorOfCopy(NumberCopy copy, const RechargeSettings &settings)
{
    switch (copy) {
    case kCopySoon:
        return settings.soonColor;
    case kCopyColored:
        return settings.color == kGameColor ? kKeptColor : settings.color;
    case kCopyKept:
        break;
    }
    return kKeptColor;
}

int32_t DigitSizeOfCopy(NumberCopy copy, const RechargeSettings &settings)
{
    // A soonSize of 0 means the soon copy uses digitSize.
    return copy == kCopySoon && settings.soonSize != 0 ? settings.soonSize : settings.digitSize;
}

CopyChanges ChangesForCopy(const CopyState &state, NumberCopy copy, const RechargeSettings &settings)
{
    uint32_t color = ColorOfCopy(copy, settings);
    // A colour given cannot be taken back: such a copy is not drawn in for the game's colour.
    return CopyChanges{state.digitSize != DigitSizeOfCopy(copy, settings), color != kKeptColor && state.color != color};
}

CopyState FoundCopy(NumberCopy copy, const RechargeSettings &settings, bool settingsChanged)
{
    // Size 0 and the unknown colour match no wanted value, so ChangesForCopy asks for the copy to
    // be placed and coloured again; the kept copy is still never coloured.
    if (settingsChanged)
        return CopyState{1, 0, copy == kCopyKept ? kKeptColor : kUnknownColor};
    return CopyState{1, DigitSizeOfCopy(copy, settings), ColorOfCopy(copy, settings)};
}
