#pragma once
#include <cstdint>

#include "recharge/buttons/button_slots.h"
#include "recharge/settings/recharge_settings.h"

// A number is drawn in a copy of its button's own count clip, one copy per colour it can take,
// each made once per button and movie, sized and coloured when it is made. Which copy is
// visible says the colour: the add-on cannot read a text field's colour, so the copy that keeps
// the game's own colour is never given one, and a number goes back to the game's colour by
// being drawn in that copy again.
enum NumberCopy : int32_t {
    kCopyColored = 0,  // "ov_cd": in Color; the game's own colour while it was never given one
    kCopyKept = 1,     // "ov_cd_own": the game's own colour, for Color FFFFFF once ov_cd was coloured
    kCopySoon = 2,     // "ov_cd_soon": in SoonColor and at SoonSize, for the last seconds
};

// The colour of a copy that was never given one: its text keeps the game's.
constexpr uint32_t kKeptColor = 0xFFFFFFFFu;
// The colour of a copy found in a movie after the settings changed: whatever it was given before.
constexpr uint32_t kUnknownColor = 0xFFFFFFFEu;

const char *CopyName(int32_t copy);

// Whether a number of these seconds is one of the last: at or under SoonSeconds.
bool IsSoon(const RechargeSettings &settings, int32_t seconds);
// The copy a number of these seconds is drawn in; `coloredEver`: some ov_cd of the process was
// given a colour.
NumberCopy CopyForSeconds(const RechargeSettings &settings, int32_t seconds, bool coloredEver);
// The colour the copy's text is given, kKeptColor for none.
uint32_t ColorOfCopy(NumberCopy copy, const RechargeSettings &settings);
// The digit size the copy is placed and scaled for: SoonSize for the soon copy where it is set,
// else DigitSize.
int32_t DigitSizeOfCopy(NumberCopy copy, const RechargeSettings &settings);

// What a copy there needs to hold the settings: placed and scaled again, coloured again.
struct CopyChanges {
    bool place;
    bool color;
};
CopyChanges ChangesForCopy(const CopyState &state, NumberCopy copy, const RechargeSettings &settings);
// What is known of a copy found in a movie: made with the settings in force when they never
// changed since the start, else nothing beyond its being there.
CopyState FoundCopy(NumberCopy copy, const RechargeSettings &settings, bool settingsChanged);
