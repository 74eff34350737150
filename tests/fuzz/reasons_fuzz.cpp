// What the host reports during an ability button's update: its SetProgress shares on the
// watched widget and its list of reason codes, to the reasons the tracking reads and to
// the reasons text of the trace line.
#include <cmath>
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "recharge/tracking/recharge_tracking.h"
#include "recharge/trace/trace_lines.h"
#include "recharge/tracking/update_watch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    UpdateWatch watch = {reinterpret_cast<void *>(0x1000), 0, -1.0f, 0.0f};
    int calls = in.Byte() % 8;
    float last = -1.0f;
    for (int i = 0; i < calls; ++i) {
        last = in.Float();
        WatchSetProgress(watch, last);
    }
    FUZZ_CHECK(watch.calls == calls);
    FUZZ_CHECK(std::memcmp(&watch.lastCallShare, &last, sizeof last) == 0);
    FUZZ_CHECK(watch.maxShare == 0.0f || (watch.maxShare > 0.0f && watch.maxShare < 0.999f));

    // The observer stores counts from 0 to 64 (-1: not reported) and at most 16 codes.
    ReasonList reasons;
    reasons.count = static_cast<int32_t>(in.Byte() % 67) - 1;
    for (uint32_t &code : reasons.codes)
        code = in.Byte() < 0x80 ? in.Byte() % 0x10 : in.Word();

    UpdateReasons read = ReadUpdateReasons(reasons, watch);
    int listed = reasons.count < 16 ? reasons.count : 16;
    bool anyRecharging = false, anyLocked = false;
    for (int i = 0; i < listed; ++i) {
        anyRecharging |= reasons.codes[i] == 0xD || reasons.codes[i] == 0xE;
        anyLocked |= reasons.codes[i] == 3;
    }
    if (reasons.count >= 0)
        FUZZ_CHECK(read.recharging == anyRecharging && read.locked == anyLocked);
    FUZZ_CHECK(read.gameShare == -1.0f || (read.recharging && read.gameShare == watch.maxShare));
    FUZZ_CHECK(read.gameShare == -1.0f || ShareInRange(read.gameShare));

    // The trace line's buffer, exactly as large as the fuzzer says, on the heap.
    size_t textSize = 1 + in.Byte() % 96;
    std::unique_ptr<char[]> text(new char[textSize]);
    int written = ReasonsText(reasons, text.get(), textSize);
    size_t length = std::strlen(text.get());
    FUZZ_CHECK(length < textSize);
    FUZZ_CHECK(written >= 0 && written <= 16 && written <= (reasons.count > 0 ? reasons.count : 0));
    if (reasons.count < 0)
        FUZZ_CHECK(std::strncmp(text.get(), "-", textSize - 1) == 0);
    for (size_t i = 0; i < length; ++i)
        FUZZ_CHECK(std::strchr("0123456789ABCDEFnoe,-", text[i]) != nullptr);
    return 0;
}
