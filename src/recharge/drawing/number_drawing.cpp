#include "recharge/drawing/number_drawing.h"

#include <windows.h>

#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "recharge/buttons/slot_table.h"
#include "recharge/drawing/copy_checks.h"
#include "recharge/drawing/number_copies.h"
#include "recharge/drawing/number_estimate.h"
#include "recharge/drawing/number_places.h"
#include "recharge/recharge_lock.h"
#include "recharge/buttons/widget_fields.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

int32_t g_numbersShown;
UpdatePasses g_abilityPasses;
UpdatePasses g_globalPasses;

namespace {

// Movies per slot in which the copy of the count clip failed (HUD thread only).
CopyFailure g_copyFailures[kSlotCount][kCopyFailures];
// Some ov_cd was given a colour: for Color FFFFFF the numbers go to ov_cd_own from then on.
bool g_coloredEver;
// DigitSize, Color, SoonColor or the soon copy's size changed since the first number: a copy
// found in a movie from then on may hold the values before, and is placed and coloured again.
bool g_copySettingsChanged;
struct CopySettings {
    int32_t digitSize, soonSize;
    uint32_t color, soonColor;
    bool operator!=(const CopySettings &other) const
    {
        return digitSize != other.digitSize || soonSize != other.soonSize || color != other.color ||
               soonColor != other.soonColor;
    }
};
CopySettings g_copySettingsSeen;
bool g_copySettingsKnown;

void NoteCopySettings(const RechargeSettings &settings)
{
    CopySettings now{settings.digitSize, DigitSizeOfCopy(kCopySoon, settings), settings.color, settings.soonColor};
    if (g_copySettingsKnown && now != g_copySettingsSeen)
        g_copySettingsChanged = true;
    g_copySettingsSeen = now;
    g_copySettingsKnown = true;
}
// When the copies that show numbers were last known to be there (HUD thread only).
CopyChecks g_copyChecks;

// The button being drawn: its movie, slot and paths.
struct Button {
    HudMovie *movie;
    int slot;
    const void *widget;
    const char *slash;
    const char *dot;
};

void TraceNumber(const RechargeSettings &settings, const Button &button, const char *state, int32_t before,
                 int32_t seconds)
{
    if (settings.trace)
        RechargeLogWrite("trace %.40s: number %s (%d -> %d) widget %p movie %p", button.slash, state, before, seconds,
                         button.widget, static_cast<void *>(button.movie));
}

void ShowCopy(const Button &button, int32_t copy, bool visible)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s.%s", button.dot, CopyName(copy));
    MovieSetVisible(button.movie, path, visible);
}

void ColorCopy(const Button &button, NumberCopy copy, uint32_t color)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s.%s.count_text", button.dot, CopyName(copy));
    MovieSetTextColor(button.movie, path, color);
    if (copy == kCopyColored)
        g_coloredEver = true;
}

void PlaceCopy(const Button &button, NumberCopy copy, int32_t digitSize)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s.%s", button.dot, CopyName(copy));
    // Each size is placed alike, so that every copy of the button centres on the same point.
    NumberPlacement placement = PlacementForDigitSize(digitSize);
    MovieSetPosition(button.movie, path, placement.x, placement.y);
    MovieSetScale(button.movie, path, placement.scale, placement.scale);
}

// A copy of the button's count clip, placed, scaled and coloured to the settings.
bool MakeCopy(const Button &button, CopyState &state, NumberCopy copy, const RechargeSettings &settings)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s/count", button.slash);
    if (!MovieDuplicateClip(button.movie, path, CopyName(copy))) {
        if (!NoteCopyFailure(g_copyFailures[button.slot], button.movie, GetTickCount()))
            return false;
        // ov_cd is the copy a number takes first; another that fails is named.
        if (copy == kCopyColored)
            RechargeLogWrite("%s: no count clip to copy - no number on this button", button.slash);
        else
            RechargeLogWrite("%s: the count clip could not be copied as %s - no number on this button", button.slash,
                             CopyName(copy));
        return false;
    }
    ForgetCopyFailure(g_copyFailures[button.slot], button.movie);
    int32_t digitSize = DigitSizeOfCopy(copy, settings);
    PlaceCopy(button, copy, digitSize);
    FormatBounded(path, sizeof path, "_root.%s.%s.count_text.autoSize", button.dot, CopyName(copy));
    MovieValue center;
    SetPathValue(button.movie, path, SetString(center, "center"));
    uint32_t color = ColorOfCopy(copy, settings);
    if (color != kKeptColor)
        ColorCopy(button, copy, color);
    state = CopyState{1, digitSize, color};
    RechargeLogWrite("%s: number in the button's own count clip (copied as %s)", button.slash, CopyName(copy));
    return true;
}

bool CopyThere(const Button &button, int32_t copy)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s.%s", button.dot, CopyName(copy));
    return MovieInstanceExists(button.movie, path);
}

// A copy made here is gone: the movie lost what was made in it, the other copies too.
void ForgetCopies(NumberPlace &place)
{
    for (CopyState &other : place.copies)
        other.made = 0;
}

// The copy the number goes into is there: trusted when it was made or found before and the
// number only moves to it, looked for (and made when missing) when a number appears.
bool ReadyCopy(const Button &button, NumberPlace &place, NumberCopy copy, bool lookFirst,
               const RechargeSettings &settings)
{
    CopyState &state = place.copies[copy];
    if (state.made && !lookFirst)
        return true;
    if (CopyThere(button, copy)) {
        if (!state.made)
            state = FoundCopy(copy, settings, g_copySettingsChanged);
        return true;
    }
    if (state.made)
        ForgetCopies(place);
    return MakeCopy(button, state, copy, settings);
}

// Each copy there takes the settings that changed since it was placed or coloured, once.
void UpdateCopies(const Button &button, NumberPlace &place, const RechargeSettings &settings)
{
    for (int32_t copy = 0; copy < kNumberCopies; ++copy) {
        CopyState &state = place.copies[copy];
        if (!state.made)
            continue;
        CopyChanges changes = ChangesForCopy(state, static_cast<NumberCopy>(copy), settings);
        if (changes.place) {
            state.digitSize = DigitSizeOfCopy(static_cast<NumberCopy>(copy), settings);
            PlaceCopy(button, static_cast<NumberCopy>(copy), state.digitSize);
        }
        if (changes.color) {
            state.color = ColorOfCopy(static_cast<NumberCopy>(copy), settings);
            ColorCopy(button, static_cast<NumberCopy>(copy), state.color);
        }
    }
}

void HideNumber(const Button &button, NumberPlace &place, const RechargeSettings &settings)
{
    ShowCopy(button, place.copy, false);
    TraceNumber(settings, button, "off", place.shown, 0);
    place.shown = 0;
}

// The slot's fixed path in its movie, for a number whose button is not at hand.
void FixedCopyPath(char *path, size_t size, int slot, int32_t copy)
{
    if (slot < kAbilitySlots)
        FormatBounded(path, size, "ability_btn%02d.%s", slot, CopyName(copy));
    else
        FormatBounded(path, size, "global_abilities.global_btn%02d.%s", slot - kAbilitySlots, CopyName(copy));
}

} // namespace

void DrawButtonNumber(int slot, void *widget, const RechargeSettings &settings)
{
    NoteCopySettings(settings);
    MatchNow match{MatchIsRunning() != 0, MatchGameTimeMs(), static_cast<uint32_t>(MatchTickCount()),
                   MatchMsPerTick()};
    bool visible = ReadHostByte(widget, kWidgetVisible) == 1;
    ButtonSlot &entry = g_buttonSlots[slot];
    uint32_t now = GetTickCount();
    EnterRechargeLock();
    // The held number is cleared whenever a new recharge starts on the slot.
    bool newRecharge = entry.heldSeconds == 0;
    ShownTime time{0, 0};
    if (settings.enabled)
        time = TimeToShow(entry, widget, match, now, visible, settings.minSeconds, settings.tenthsSeconds);
    LeaveRechargeLock();
    int32_t seconds = time.seconds;
    if (seconds == 0 && !SlotShowsNumber(entry))
        return;

    HudMovie *movie = WidgetMovie(widget);
    char slash[64], dot[64];
    if (!movie || !ReadButtonPaths(widget, slash, dot))
        return;
    Button button{movie, slot, widget, slash, dot};
    ForgetMovedPlaces(entry, widget, movie);
    int at = FindPlace(entry, movie);
    if (at >= 0) {
        NumberPlace &place = entry.places[at];
        place.widget = widget;
        place.shownMs = GetTickCount();
        place.shownPass = g_abilityPasses.count;
        place.shownRound = g_globalPasses.count;
        if (seconds == 0) {
            if (place.shown != 0)
                HideNumber(button, place, settings);
            return;
        }
    } else {
        if (seconds == 0 || !CopyMayBeTried(g_copyFailures[slot], movie, newRecharge, now))
            return;
        at = ClaimPlace(entry, movie, widget, GetTickCount(), g_abilityPasses.count, g_globalPasses.count);
    }
    NumberPlace &place = entry.places[at];

    NumberCopy copy = CopyForSeconds(settings, seconds, g_coloredEver);
    bool appears = place.shown <= 0;
    bool moves = place.shown != 0 && place.copy != copy;
    // The copy that shows the number, gone from the movie since: made again as before.
    bool lost = !appears && !moves && CopyCheckDue(g_copyChecks, slot, at, now) && !CopyThere(button, copy);
    // The copy the number leaves is hidden before another is made: never two on the button.
    if (moves)
        ShowCopy(button, place.copy, false);
    if (lost)
        ForgetCopies(place);
    bool ready = true;
    if (lost)
        ready = MakeCopy(button, place.copies[copy], copy, settings);
    else if (appears || moves)
        ready = ReadyCopy(button, place, copy, appears, settings);
    if (!ready) {
        if (moves || lost)
            TraceNumber(settings, button, "off", place.shown, 0);
        place.movie = nullptr;
        return;
    }
    if (appears)
        CopyFoundThere(g_copyChecks, slot, at, now);
    UpdateCopies(button, place, settings);
    if (seconds == place.shown && time.tenths == place.shownTenths && !moves && !lost)
        return;
    char text[16], path[96];
    FormatTime(text, sizeof text, time);
    FormatBounded(path, sizeof path, "%s.%s.count_text", dot, CopyName(copy));
    MovieSetText(movie, path, text);
    if (appears || moves || lost)
        ShowCopy(button, copy, true);
    if (appears)
        TraceNumber(settings, button, "ON", place.shown, seconds);
    place.copy = copy;
    place.shown = seconds;
    place.shownTenths = time.tenths;
    ++g_numbersShown;
}

void HideStaleNumbers(void *widget, bool byTime, const RechargeSettings &settings)
{
    HudMovie *movie = WidgetMovie(widget);
    if (!movie)
        return;
    uint32_t now = GetTickCount();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (NumberPlace &place : g_buttonSlots[slot].places) {
            if (place.movie != movie || place.shown == 0)
                continue;
            // With Enabled=0, every number in this movie goes, its button updated or not.
            bool stale = NumberIsStale(place, byTime, now, g_abilityPasses.count, g_globalPasses.count);
            if (!stale && settings.enabled)
                continue;
            char path[64];
            FixedCopyPath(path, sizeof path, slot, place.copy);
            MovieSetVisible(movie, path, false);
            if (settings.trace && !settings.enabled)
                RechargeLogWrite("trace slot %d: number off (%d) - Enabled=0", slot, place.shown);
            else if (settings.trace)
                RechargeLogWrite("trace slot %d: number off (%d) - its button not updated for %lu ms, %lu passes (the "
                                 "selection changed)",
                                 slot, place.shown, static_cast<unsigned long>(now - place.shownMs),
                                 static_cast<unsigned long>(g_abilityPasses.count - place.shownPass));
            place.shown = 0;
        }
    }
    g_numbersShown = CountShownNumbers(g_buttonSlots);
}
