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

private:
    const uint8_t *data_;
    size_t size_;
};

// A broken promise of the code under test: abort, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
