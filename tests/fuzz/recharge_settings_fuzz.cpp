// The [Quellin] values as the ini file gives them: DigitSize as any integer, Color as any
// text of at most 15 wide characters.
#include "fuzz_input.h"
#include "recharge/recharge_settings.h"
#include "strtoul32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    int32_t digitSize = static_cast<int32_t>(in.Word());
    int32_t clamped = ClampDigitSize(digitSize);
    FUZZ_CHECK(clamped >= 12 && clamped <= 40);
    FUZZ_CHECK(digitSize < 12 || digitSize > 40 || clamped == digitSize);

    // GetPrivateProfileStringW fills at most 15 characters.
    wchar_t color[kColorTextChars];
    in.WideText(color, kColorTextChars);
    uint32_t parsed = ParseColor(color);
    FUZZ_CHECK(parsed <= 0xFFFFFFu);
    // As Quellin.dll reads it: the 32-bit conversion, then the low 24 bits.
    FUZZ_CHECK(!LeadsWithAscii(color) || parsed == (HexAs32BitStrtoul(color) & 0xFFFFFFu));
    return 0;
}
