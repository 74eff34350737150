// A run of ability and global button updates as the host may deliver them: any squad and
// ability on any button, ticks that jump or stand, shares in and out of range, every reason
// state; each decision goes on to the seconds and the text the button would show.
#include <cstring>

#include "core/match_state.h"
#include "fuzz_input.h"
#include "recharge/drawing/number_estimate.h"
#include "recharge/tracking/recharge_tracking.h"

namespace {

TrackingTables g_tables;
ButtonSlot g_slots[kSlotCount];

UpdateReasons ReasonsOf(uint8_t state, float share, bool calls)
{
    ReasonList list{};
    UpdateWatch watch{reinterpret_cast<void *>(0x1000), calls ? 1 : 0, share, 0.0f};
    if (calls)
        WatchSetProgress(watch, share);
    static const uint32_t kCodes[] = {0xD, 0xE, 3, 7};
    list.count = static_cast<int32_t>(state % 4) - 1;  // -1 not reported, 0 none, 1 or 2 codes
    list.codes[0] = kCodes[(state >> 2) % 4];
    list.codes[1] = kCodes[(state >> 4) % 4];
    return ReadUpdateReasons(list, watch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    ForgetRecharges(g_slots, g_tables);
    uint32_t tick = in.Word() % 100000;
    uint32_t nowMs = in.Word();
    char text[16];
    while (in.left() >= 8) {
        uint8_t what = in.Byte();
        int slot = in.Byte() % kSlotCount;
        uint32_t ability = 1 + what % 3;
        uint32_t owners[3] = {0x100u + (what >> 2) % 3, 0x200, 0x300};
        tick += in.Byte() % 32;  // 0: the simulation stands
        nowMs += 1 + in.Byte() % 120;
        // Shares in steps of 1/1024 from just below 0 to just above 1, or any float at all.
        uint8_t shareByte = in.Byte();
        float share = shareByte < 0xF8 ? (static_cast<float>(in.Byte() | shareByte << 8) - 0x400) / 0xF400 : in.Float();
        uint8_t state = in.Byte();

        ButtonUpdate update{};
        update.slot = slot;
        update.widget = reinterpret_cast<void *>(0x2000 + 0x10 * static_cast<uintptr_t>(slot));
        update.ability = ability;
        update.key = TrackingKey(ability, (what >> 4) % 4, OwnerOfKind((what >> 4) % 4, owners));
        update.enabled = (state & 0x40) != 0;
        update.reasons = ReasonsOf(state, share, (state & 0x80) == 0);
        update.lastCallShare = (state & 0x80) == 0 ? share : -1.0f;
        update.tick = tick;
        update.nowMs = nowMs;
        update.freshMs = nowMs;
        update.msPerTick = kMsPerTick;
        update.gameMs = tick * 100;
        update.drawing = (what & 0x40) == 0;
        update.minSeconds = (what & 0x80) != 0 ? 10 : 0;

        ButtonSlot &published = g_slots[slot];
        Decision decision = DecideButton(g_tables, published, update);
        if (decision.numberDue) {
            FUZZ_CHECK(published.exact == 1 && published.ready == 0 && published.widget == update.widget);
            FUZZ_CHECK(decision.ticksLeft > 0.5f);
            FUZZ_CHECK(decision.sweep <= 1.0f);
            FUZZ_CHECK(published.msLeft >= 0);
            FUZZ_CHECK(!decision.sweepPush || update.drawing);
        }
        MatchNow now{true, update.gameMs, tick, update.msPerTick};
        int32_t tenthsSeconds = (what & 0x0F) % 11;
        ShownTime time = TimeToShow(published, update.widget, now, nowMs, true, update.minSeconds, tenthsSeconds);
        FUZZ_CHECK(time.seconds >= 0 && time.seconds <= 3600);
        FUZZ_CHECK(time.tenths >= 0 && time.tenths <= tenthsSeconds * 10);
        FormatTime(text, sizeof text, time);
        FUZZ_CHECK(std::strlen(text) < sizeof text);
    }
    return 0;
}
