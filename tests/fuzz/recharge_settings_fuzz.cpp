// The [Quellin] values as the ini file gives them: DigitSize as any integer, Color as any
// text of at most 15 wide characters.
#include <cwctype>

#include "fuzz_input.h"
#include "recharge/recharge_settings.h"

namespace {

// The add-on's Color as Quellin.dll reads it, where unsigned long has 32 bits: the standard
// conversion, an out-of-range value becoming ULONG_MAX, then the low 24 bits.
uint32_t ColorOf32BitConversion(const wchar_t *text)
{
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    auto digit = [](wchar_t c) {
        return c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
    };
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X') && digit(text[2]) >= 0)
        text += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; digit(*text) >= 0; ++text) {
        value = value * 16 + static_cast<uint64_t>(digit(*text));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    uint32_t converted = overflow ? 0xFFFFFFFFu : negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return converted & 0xFFFFFFu;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    int32_t digitSize = static_cast<int32_t>(in.Word());
    int32_t clamped = ClampDigitSize(digitSize);
    FUZZ_CHECK(clamped >= 12 && clamped <= 40);
    FUZZ_CHECK(digitSize < 12 || digitSize > 40 || clamped == digitSize);

    // GetPrivateProfileStringW fills at most 15 characters; Windows characters are 16 bits.
    // A byte 0x7F takes the next two bytes as one character beyond ASCII.
    wchar_t color[kColorTextChars];
    int length = 0;
    while (in.left() && length < kColorTextChars - 1) {
        uint8_t byte = in.Byte();
        wchar_t c = byte == 0x7F ? static_cast<wchar_t>(in.Byte() | in.Byte() << 8) : static_cast<wchar_t>(byte);
        if (c == L'\0')
            break;
        color[length++] = c;
    }
    color[length] = L'\0';
    uint32_t parsed = ParseColor(color);
    FUZZ_CHECK(parsed <= 0xFFFFFFu);
    FUZZ_CHECK(parsed == ColorOf32BitConversion(color));
    return 0;
}
