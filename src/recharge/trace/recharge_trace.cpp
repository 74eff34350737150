/*
 * Writes the trace lines, each function testing Trace before it does any other work. The list of
 * numbers on screen runs on a timer, a button's line on a changed signature or elapsed time, and a
 * global button's line on a changed state. What was last written is remembered in the static
 * variables below. TraceButton builds its signature first, then finds the widget's place, and only
 * then decides whether to write.
 */
#include "recharge/trace/recharge_trace.h"

#include <windows.h>

#include <cstring>

#include "core/match_core.h"
#include "movie/hud_movie.h"
#include "recharge/buttons/slot_table.h"
#include "recharge/trace/trace_lines.h"
#include "recharge/buttons/widget_fields.h"
#include "startup/text_log.h"

namespace {

// Each slot remembers four widgets; a fifth takes over the place whose line is oldest.
TracePlace g_tracePlaces[kSlotCount][4];
uint32_t g_lastTraceUpMs;
// Indexed by slot minus kAbilitySlots. The states start at 0, so a button first seen with no ticks
// left writes nothing.
int32_t g_globalTraceStates[kSlotCount - kAbilitySlots];

} // namespace

void TraceNumbersOnScreen(const RechargeSettings &settings)
{
    // Runs at every ability button update: without Trace nothing at all is done.
    if (!settings.trace)
        return;
    uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, so not yet due.
    if (now - g_lastTraceUpMs <= 1999)
        return;
    g_lastTraceUpMs = now;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const ButtonSlot &entry = g_buttonSlots[slot];
        for (const NumberPlace &place : entry.places)
            if (place.movie && place.shown != 0)
                RechargeLogWrite("trace up: slot %d shows %d in movie %p (recharge widget %p, ready %d)", slot,
                                 place.shown, place.movie, entry.widget, entry.ready);
    }
}

void TraceButton(const RechargeSettings &settings, int slot, void *widget, const ButtonUpdate &update,
                 uint32_t ownerKind, uint32_t owner, const Decision &decision)
{
    if (!settings.trace)
        return;
    char reasons[80];
    int written = ReasonsText(g_reasonList, reasons, sizeof reasons);
    uint8_t picture = ReadHostByte(widget, kWidgetPicture);
    TraceSignatureInput in{decision.letter,           update.ability,  ownerKind, owner,
                           g_updateWatch.maxShare,    g_updateWatch.calls, update.enabled,
                           decision.ticksLeft,        picture};
    // Just the codes that fitted the text are counted, so a change among those left out does not
    // make a line due.
    uint32_t signature = TraceSignature(in, g_reasonList, written);

    uint32_t now = GetTickCount();
    bool isNew;
    TracePlace &place = g_tracePlaces[slot][ChooseTracePlace(g_tracePlaces[slot], widget, &isNew)];
    char slash[64], dot[64], path[64];
    // A path that could not be read is logged as empty text, not as whatever the buffer holds.
    if (!ReadButtonPaths(widget, slash, dot))
        slash[0] = '\0';
    if (isNew)
        RechargeLogWrite("trace slot %d: button widget %p (path %.40s) in movie %p - new on this place", slot, widget,
                         slash, static_cast<void *>(WidgetMovie(widget)));
    if (!TraceLineDue(place, signature, now))
        return;
    // Stamped only when a line is written. Stamping at every update would put off the two-second
    // repeat for as long as updates kept coming faster than that.
    place.signature = signature;
    place.lineMs = now;
    if (!ReadIdentificationPath(widget, path))
        path[0] = '\0';
    RechargeLogWrite("trace %.40s w %p ab %08X owner %u:%08X en %d vis %d reasons %s pic %u calls %d gameshare %.3f "
                     "last %.3f left %.0f ticks sweep %.3f tick %ld: %s",
                     path, widget, update.ability, ownerKind, owner, update.enabled ? 1 : 0, 1, reasons, picture,
                     g_updateWatch.calls, g_updateWatch.maxShare, g_updateWatch.lastCallShare, decision.ticksLeft,
                     decision.sweep, static_cast<long>(MatchTickCount()), decision.status);
}

void TraceGlobalTicks(const RechargeSettings &settings, int slot, const char *path, const void *widget,
                      const void *entity, int32_t ticksLeft)
{
    // Ability slots have no entry in the state array; their index would be negative.
    if (!settings.trace || slot < kAbilitySlots)
        return;
    int32_t state = GlobalTraceState(ticksLeft);
    int32_t &last = g_globalTraceStates[slot - kAbilitySlots];
    // Ticks falling through 30, 8, 5 and 0 give states 2, 1, 1 and 0, so three lines from a
    // starting state of 0.
    if (state == last)
        return;
    last = state;
    RechargeLogWrite("trace global %.40s w %p ent %p ticks left %d en %d vis %d pic %u", path, widget, entity,
                     ticksLeft, static_cast<int8_t>(ReadHostByte(widget, kWidgetEnabled)),
                     static_cast<int8_t>(ReadHostByte(widget, kWidgetVisible)), ReadHostByte(widget, kWidgetPicture));
}

void ForgetTracePlaces()
{
    // A cleared place matches no real widget, so each button is logged as new at its next traced
    // update.
    std::memset(g_tracePlaces, 0, sizeof g_tracePlaces);
}
