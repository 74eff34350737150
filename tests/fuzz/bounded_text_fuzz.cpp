// The bounded formatter with the formats and the outside texts the add-on gives it (button
// paths, the core variable's value), the wide path helpers with the library's path, and the
// number texts from a slot's recorded recharge.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <memory>

#include "fuzz_input.h"
#include "recharge/drawing/number_estimate.h"
#include "startup/addon_paths.h"
#include "startup/format_bounded.h"

namespace {

// FormatBounded into a heap buffer of exactly `size` bytes must be the head of the whole text.
template <typename... Args> void CheckFormat(size_t size, const char *format, Args... args)
{
    // Sizes come from one byte, so at most 254 characters are ever compared with this reference
    // text.
    char whole[512];
    int full = std::snprintf(whole, sizeof whole, format, args...);
    // A size of 0 still gets one byte, so the mark has a place and shows whether the formatter
    // wrote where it had no room.
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    buffer[0] = '#';
    int length = FormatBounded(buffer.get(), size, format, args...);
    // The result is the length of the whole text, as with snprintf, even when the buffer cuts it.
    FUZZ_CHECK(length == full);
    if (size == 0) {
        FUZZ_CHECK(buffer[0] == '#');
        return;
    }
    // Twelve characters into 8 bytes keep 7, five keep all 5; size 0 has returned above, so size -
    // 1 cannot wrap.
    size_t kept = static_cast<size_t>(full) < size - 1 ? static_cast<size_t>(full) : size - 1;
    FUZZ_CHECK(std::strlen(buffer.get()) == kept);
    FUZZ_CHECK(std::memcmp(buffer.get(), whole, kept) == 0);
}

void CheckWidePaths(FuzzInput &in)
{
    wchar_t library[kPathChars];
    in.WideText(library, kPathChars);
    wchar_t directory[kPathChars];
    CopyWideBounded(directory, kPathChars, library);
    CutToDirectory(directory);
    size_t cut = std::wcslen(directory);
    // The cut keeps the last backslash: "C:\g\a.dll" becomes "C:\g\", 5 characters. A path without
    // one leaves an empty directory.
    FUZZ_CHECK(cut == 0 || directory[cut - 1] == L'\\');
    FUZZ_CHECK(std::wmemcmp(directory, library, cut) == 0);
    FUZZ_CHECK(std::wcschr(library + cut, L'\\') == nullptr);

    std::unique_ptr<wchar_t[]> joined(new wchar_t[kPathChars]);
    JoinPath(joined.get(), directory, L"Quellin.ini");
    size_t joinedLength = std::wcslen(joined.get());
    FUZZ_CHECK(joinedLength < kPathChars);
    // A long directory may leave no room for the whole name, so only the shorter of the two
    // lengths is compared.
    FUZZ_CHECK(std::wmemcmp(joined.get(), directory, cut < joinedLength ? cut : joinedLength) == 0);
}

void CheckNumberTexts(FuzzInput &in)
{
    ButtonSlot slot{};
    slot.exact = in.Byte() & 1;
    slot.msLeft = static_cast<int32_t>(in.Word());
    slot.msLeftAt = in.Word();
    slot.startShare = in.Float();
    slot.lastShare = in.Float();
    slot.startTick = in.Word();
    slot.lastTick = in.Word();
    // Braces evaluate their values left to right, so the input's bytes go to the same fields in
    // every build.
    MatchNow now{true, in.Word(), in.Word(), in.Float()};
    double ms = RemainingMs(slot, now);
    // Arbitrary float bits can make the result NaN, the one value that differs from itself; a
    // negative time is refused.
    FUZZ_CHECK(ms >= 0.0 || ms != ms);
    int32_t seconds = SecondsFromMs(ms);
    FUZZ_CHECK(seconds >= 0 && seconds <= 3600);
    int32_t anySeconds = static_cast<int32_t>(in.Word());
    size_t size = 1 + in.Byte() % 16;
    // The second value may be negative or far above 3600, which the first never is.
    for (int32_t value : {seconds, anySeconds}) {
        std::unique_ptr<char[]> text(new char[size]);
        FormatSeconds(text.get(), size, value);
        FUZZ_CHECK(std::strlen(text.get()) < size);
    }
    double anyMs = in.Double();
    int32_t fromAny = SecondsFromMs(anyMs);
    FUZZ_CHECK(fromAny >= 0 && fromAny <= 3600);
    int32_t tenthsSeconds = in.Byte() % 11;
    ShownTime time = TimeFromMs(anyMs, tenthsSeconds);
    FUZZ_CHECK(time.seconds == fromAny);
    FUZZ_CHECK(time.tenths >= 0 && time.tenths <= tenthsSeconds * 10);
    // Tenths round up to the same second as the whole number: 41 to 50 tenths all go with 5. Zero
    // tenths are exempt.
    FUZZ_CHECK(time.tenths == 0 || (time.tenths + 9) / 10 == fromAny);
    std::unique_ptr<char[]> text(new char[size]);
    FormatTime(text.get(), size, time);
    FUZZ_CHECK(std::strlen(text.get()) < size);
}

} // namespace

// The order of the reads gives each input byte its meaning, so a read added in between changes
// what saved inputs test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    size_t bufferSize = in.Byte();
    int number = static_cast<int>(in.Word());
    unsigned hex = in.Word();
    double share = in.Double();
    char text[200];
    in.Text(text, sizeof text);
    CheckFormat(bufferSize, "%s/count", text);
    CheckFormat(bufferSize, "_root.%s.ov_cd.count_text.autoSize", text);
    CheckFormat(bufferSize, "button %.80s -> slot %d (share %.3f)", text, number, share);
    CheckFormat(bufferSize, "trace global %.40s w %p ticks left %d", text, static_cast<void *>(text), number);
    CheckFormat(bufferSize, "%s holds \"%s\", which names no readable match core record", "DOW2_OVCORE_4242", text);
    // The last two values split milliseconds into minutes and seconds: 754000 gives 12:34.
    CheckFormat(bufferSize, "%08lX %lu:%02lu", static_cast<unsigned long>(hex), static_cast<unsigned long>(hex / 60000),
                static_cast<unsigned long>(hex / 1000 % 60));
    CheckNumberTexts(in);
    CheckWidePaths(in);
    return 0;
}
