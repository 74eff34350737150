// A widget's identification path as the host's button holds it, to the slot it names and to
// the relative dot form that every HUD command of the button is given.
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "movie/movie_value.h"
#include "recharge/buttons/button_slots.h"

namespace {

// Whether `path` holds `name` directly followed by the two digits of `number`.
bool Names(const char *path, const char *name, int number)
{
    char wanted[24];
    __builtin_snprintf(wanted, sizeof wanted, "%s%02d", name, number);
    return std::strstr(path, wanted) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    unsigned outBytes = in.Byte() % 80;
    unsigned pathBytes = 1 + in.Byte() % 64;
    char path[128];
    size_t length = in.Text(path, sizeof path);

    int slot = IdentifyButtonSlot(path);
    FUZZ_CHECK(slot >= -1 && slot < kSlotCount);
    if (slot >= 0 && slot < kAbilitySlots)
        FUZZ_CHECK(Names(path, "ability_btn", slot));
    if (slot >= kAbilitySlots)
        FUZZ_CHECK(Names(path, "global_btn", slot - kAbilitySlots));
    if (!std::strstr(path, "_btn"))
        FUZZ_CHECK(slot == -1);

    // The host's path is read as a window of pathBytes, on the heap so that the address
    // sanitizer stops a read past it; so is the output.
    std::unique_ptr<char[]> window(new char[pathBytes]);
    std::memcpy(window.get(), path, length + 1 < pathBytes ? length + 1 : pathBytes);
    std::unique_ptr<char[]> dot(new char[outBytes + 1]);
    bool made = SlashToDotPath(window.get(), pathBytes, dot.get(), outBytes);
    bool terminated = length < pathBytes;
    FUZZ_CHECK(made == (outBytes > 0 && path[0] == '/' && terminated));
    if (made) {
        size_t dotLength = std::strlen(dot.get());
        FUZZ_CHECK(dotLength < outBytes);
        FUZZ_CHECK(dotLength == (length - 1 < outBytes - 1 ? length - 1 : outBytes - 1));
        for (size_t i = 0; i < dotLength; ++i)
            FUZZ_CHECK(dot[i] == (path[i + 1] == '/' ? '.' : path[i + 1]));
    }
    return 0;
}
