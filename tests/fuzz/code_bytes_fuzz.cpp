// The code the patches write: a site's displaced bytes (whatever the host holds there, of any
// count) into a trampoline of any capacity, and the jump that replaces a site's first bytes.
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "patch/code_bytes.h"

namespace {

uint32_t TargetOf(const uint8_t *jump, uint32_t at)
{
    uint32_t displacement;
    std::memcpy(&displacement, jump + 1, 4);
    return at + 5 + displacement;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    uint32_t site = in.Word();
    uint32_t stub = in.Word();
    uint32_t trampolineAddress = in.Word();
    size_t capacity = in.Byte() % 72;
    size_t count = in.Byte() % 24;
    uint64_t window = static_cast<uint64_t>(in.Word()) | static_cast<uint64_t>(in.Word()) << 32;

    // The displaced bytes exactly as many as counted, on the heap; none at all for a count of 0.
    std::unique_ptr<uint8_t[]> displaced(count ? new uint8_t[count] : nullptr);
    for (size_t i = 0; i < count; ++i)
        displaced[i] = in.Byte();
    std::unique_ptr<uint8_t[]> trampoline(new uint8_t[capacity ? capacity : 1]);
    size_t used = BuildTrampoline(trampoline.get(), capacity, trampolineAddress, displaced.get(), count, site + 5);
    if (capacity < count + 5) {
        FUZZ_CHECK(used == 0);
    } else {
        FUZZ_CHECK(used == count + 5);
        FUZZ_CHECK(count == 0 || std::memcmp(trampoline.get(), displaced.get(), count) == 0);
        FUZZ_CHECK(trampoline[count] == 0xE9);
        FUZZ_CHECK(TargetOf(trampoline.get() + count, trampolineAddress + static_cast<uint32_t>(count)) == site + 5);
    }

    uint8_t jump[5];
    EncodeJump(jump, site, stub);
    FUZZ_CHECK(jump[0] == 0xE9 && TargetOf(jump, site) == stub);

    uint32_t windowAddress;
    if (JumpWindowAddress(site, &windowAddress)) {
        FUZZ_CHECK(windowAddress % 8 == 0 && site - windowAddress <= 3);
        uint64_t written = WindowWithJump(window, windowAddress, site, stub);
        uint8_t before[8], after[8];
        std::memcpy(before, &window, 8);
        std::memcpy(after, &written, 8);
        size_t offset = site - windowAddress;
        FUZZ_CHECK(TargetOf(after + offset, site) == stub && after[offset] == 0xE9);
        for (size_t i = 0; i < 8; ++i)
            FUZZ_CHECK(i - offset < 5 || after[i] == before[i]);
    } else {
        FUZZ_CHECK(site % 8 > 3);
    }
    return 0;
}
