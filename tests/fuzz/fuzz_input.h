#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes typed values off the front of a fuzzer's input; past its end every value is 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t left() const { return size_; }
    uint8_t Byte() { return size_ ? (--size_, *data_++) : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    float Float()
    {
        uint32_t bits = Word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double Double()
    {
        uint64_t bits = Word() | static_cast<uint64_t>(Word()) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to `capacity - 1` bytes, ending at a 0 byte or the input's end; always terminated.
    size_t Text(char *out, size_t capacity)
    {
        size_t at = 0;
        while (size_ && at + 1 < capacity) {
            char c = static_cast<char>(Byte());
            if (c == '\0')
                break;
            out[at++] = c;
        }
        out[at] = '\0';
        return at;
    }

    // The same in wide characters of 16 bits, as Windows has them: a byte 0x7F takes the next
    // two bytes as one character beyond ASCII.
    size_t WideText(wchar_t *out, size_t capacity)
    {
        size_t at = 0;
        while (size_ && at + 1 < capacity) {
            uint8_t byte = Byte();
            wchar_t c = byte == 0x7F ? static_cast<wchar_t>(Byte() | Byte() << 8) : static_cast<wchar_t>(byte);
            if (c == L'\0')
                break;
            out[at++] = c;
        }
        out[at] = L'\0';
        return at;
    }

private:
    const uint8_t *data_;
    size_t size_;
};

// A broken promise of the code under test: abort, so that libFuzzer keeps the input; with
// QUELLIN_FUZZ_KEEP_GOING set (scripts/fuzz.sh --keep-going), say it once and go on.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        static bool reported;                                                                    \
        if (!(condition) && !reported) {                                                         \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            if (!std::getenv("QUELLIN_FUZZ_KEEP_GOING"))                                         \
                std::abort();                                                                    \
            reported = true;                                                                     \
        }                                                                                        \
    } while (0)
