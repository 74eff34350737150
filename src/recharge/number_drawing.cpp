/*
 * Shows a slot's remaining seconds in a clip named ov_cd, copied from the button's own count clip,
 * and hides it when the time is over or the button is no longer updated. A draw works out the
 * seconds under the lock, finds or claims the place for the widget's movie, makes the copy if it
 * is missing and sends text only when the number changes. The place's shown field holds the number
 * on screen, 0 while hidden. Each draw that reaches an existing place renews its time and pass
 * stamps, and HideStaleNumbers goes by these stamps.
 */
#include "recharge/number_drawing.h"

#include <windows.h>

#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "recharge/button_share.h"
#include "recharge/number_estimate.h"
#include "recharge/number_places.h"
#include "recharge/recharge_lock.h"
#include "recharge/recharge_settings.h"
#include "recharge/widget_fields.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

// Between recounts this is a flag, not a count: one button going 9, 8, 7 adds 3 to it.
// HideStaleNumbers sets it to the true count.
int32_t g_numbersShown;
UpdatePasses g_abilityPasses;
UpdatePasses g_globalPasses;

namespace {

void TraceNumber(const char *slash, const char *state, int32_t before, int32_t seconds, const void *widget,
                 const void *movie)
{
    if (g_rechargeSettings.trace)
        RechargeLogWrite("trace %.40s: number %s (%d -> %d) widget %p movie %p", slash, state, before, seconds,
                         widget, movie);
}

// Movies per slot in which the copy of the count clip failed (HUD thread only).
CopyFailure g_copyFailures[kSlotCount][kCopyFailures];

// The copy of the button's count clip, placed, scaled and coloured to the settings.
bool MakeNumberClip(int slot, HudMovie *movie, const char *slash, const char *dot)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s/count", slash);
    if (!MovieDuplicateClip(movie, path, "ov_cd")) {
        if (NoteCopyFailure(g_copyFailures[slot], movie, GetTickCount()))
            RechargeLogWrite("%s: no count clip to copy - no number on this button", slash);
        return false;
    }
    ForgetCopyFailure(g_copyFailures[slot], movie);
    // A digit size of 16 gives scale 1.0 at x 44.2, y 36.8.
    NumberPlacement placement = PlacementForDigitSize(g_rechargeSettings.digitSize);
    FormatBounded(path, sizeof path, "%s.ov_cd", dot);
    MovieSetPosition(movie, path, placement.x, placement.y);
    MovieSetScale(movie, path, placement.scale, placement.scale);
    FormatBounded(path, sizeof path, "_root.%s.ov_cd.count_text.autoSize", dot);
    MovieValue center;
    SetPathValue(movie, path, SetString(center, "center"));
    // With 0xFFFFFF no colour is sent, and the copy keeps the one it came with.
    if (g_rechargeSettings.color != 0xFFFFFF) {
        FormatBounded(path, sizeof path, "%s.ov_cd.count_text", dot);
        MovieSetTextColor(movie, path, g_rechargeSettings.color);
    }
    RechargeLogWrite("%s: number in the button's own count clip (copied as ov_cd)", slash);
    return true;
}

// The copy is only made invisible and stays in the movie, so the next number can use it again. The
// trace comes before shown is cleared because it prints the old number.
void HideNumber(HudMovie *movie, NumberPlace &place, const char *slash, const char *dot, const void *widget)
{
    char path[96];
    FormatBounded(path, sizeof path, "%s.ov_cd", dot);
    MovieSetVisible(movie, path, false);
    TraceNumber(slash, "off", place.shown, 0, widget, movie);
    place.shown = 0;
}

} // namespace

void DrawButtonNumber(int slot, void *widget)
{
    MatchNow match{MatchIsRunning() != 0, MatchGameTimeMs(), static_cast<uint32_t>(MatchTickCount()),
                   MatchMsPerTick()};
    bool visible = ReadHostByte(widget, kWidgetVisible) == 1;
    ButtonSlot &entry = g_buttonSlots[slot];
    uint32_t now = GetTickCount();
    EnterRechargeLock();
    // The held number is cleared whenever a new recharge starts on the slot.
    bool newRecharge = entry.heldSeconds == 0;
    int32_t seconds = SecondsToShow(entry, widget, match, now, visible);
    LeaveRechargeLock();
    // With no seconds left the draw still goes on while some place shows a number, so that it can
    // be hidden below.
    if (seconds == 0 && !SlotShowsNumber(entry))
        return;

    HudMovie *movie = WidgetMovie(widget);
    char slash[64], dot[64];
    if (!movie || !ReadButtonPaths(widget, slash, dot))
        return;
    int at = FindPlace(entry, movie);
    if (at >= 0) {
        NumberPlace &place = entry.places[at];
        // Stamped even when the text stays the same: a whole second can pass between two texts,
        // while an ability button's pass calls a number stale after little more than 50 ms.
        place.shownMs = GetTickCount();
        place.shownPass = g_abilityPasses.count;
        place.shownRound = g_globalPasses.count;
        if (seconds == 0) {
            if (place.shown != 0)
                HideNumber(movie, place, slash, dot, widget);
            return;
        }
    } else {
        if (seconds == 0 || !CopyMayBeTried(g_copyFailures[slot], movie, newRecharge, now))
            return;
        at = ClaimPlace(entry, movie, GetTickCount(), g_abilityPasses.count, g_globalPasses.count);
    }
    NumberPlace &place = entry.places[at];

    char path[96];
    // The copy is looked for only while no number is showing, which spares the movie a query at
    // each update of a running number.
    if (place.shown <= 0) {
        FormatBounded(path, sizeof path, "%s.ov_cd", dot);
        if (!MovieInstanceExists(movie, path) && !MakeNumberClip(slot, movie, slash, dot)) {
            // Gives the place up, so that the next update finds none and has to pass
            // CopyMayBeTried. If it were kept, the copy would be tried again at every update.
            place.movie = nullptr;
            return;
        }
    }
    if (seconds == place.shown)
        return;
    char text[16];
    FormatSeconds(text, sizeof text, seconds);
    FormatBounded(path, sizeof path, "%s.ov_cd.count_text", dot);
    MovieSetText(movie, path, text);
    // Made visible only after the new text is set, since a copy used before still holds its last
    // number.
    if (place.shown <= 0) {
        FormatBounded(path, sizeof path, "%s.ov_cd", dot);
        MovieSetVisible(movie, path, true);
        TraceNumber(slash, "ON", place.shown, seconds, widget, movie);
    }
    place.shown = seconds;
    ++g_numbersShown;
}

void HideStaleNumbers(void *widget, bool byTime)
{
    HudMovie *movie = WidgetMovie(widget);
    if (!movie)
        return;
    uint32_t now = GetTickCount();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (NumberPlace &place : g_buttonSlots[slot].places) {
            if (place.movie != movie || place.shown == 0 || !NumberIsStale(place, byTime, now, g_abilityPasses.count, g_globalPasses.count))
                continue;
            char path[64];
            // The stale button's widget is not at hand, so the path is built from the slot number:
            // slot 3 gives ability_btn03, and slot kAbilitySlots, the first global one, gives
            // global_btn00.
            if (slot < kAbilitySlots)
                FormatBounded(path, sizeof path, "ability_btn%02d.ov_cd", slot);
            else
                FormatBounded(path, sizeof path, "global_abilities.global_btn%02d.ov_cd", slot - kAbilitySlots);
            MovieSetVisible(movie, path, false);
            if (g_rechargeSettings.trace)
                RechargeLogWrite("trace slot %d: number off (%d) - its button not updated for %lu ms, %lu passes (the "
                                 "selection changed)",
                                 slot, place.shown, static_cast<unsigned long>(now - place.shownMs),
                                 static_cast<unsigned long>(g_abilityPasses.count - place.shownPass));
            place.shown = 0;
        }
    }
    // Counts the places in all movies, so the result stays above 0 while another movie's number is
    // still marked as shown.
    g_numbersShown = CountShownNumbers(g_buttonSlots);
}
