// quellin-check's reading of an executable from disk: whatever the file, the check ends
// with one of its three statuses, bounded lines and no read outside the file. An input is
// either a whole file, or changes to a synthetic DOW2.exe that matches every host place
// (so that the fuzzer starts deep inside the sections and the import directory).
#include <cstring>
#include <memory>
#include <vector>

#include "check/host_check.h"
#include "fuzz_input.h"
#include "synthetic_pe.h"

namespace {

struct Lines {
    int count;
    bool firstSaysNotAGame;
};

void Line(void *context, const char *text)
{
    auto *lines = static_cast<Lines *>(context);
    size_t length = std::strlen(text);
    FUZZ_CHECK(length > 0 && length < 512);
    if (lines->count++ == 0)
        lines->firstSaysNotAGame = std::strncmp(text, "not a game executable: ", 23) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<uint8_t> game = MatchingGame().Build();
    FuzzInput in(data, size);
    uint8_t mode = in.Byte();
    std::vector<uint8_t> file;
    bool unchanged = false;
    if (mode & 1) {
        file = game;
        unchanged = in.left() < 4;
        while (in.left() >= 4) {
            uint32_t change = in.Word();
            file[(change >> 8) % file.size()] = static_cast<uint8_t>(change);
        }
        if (mode & 2) {
            file.resize(file.size() * (mode >> 2) / 64);
            unchanged = false;
        }
    } else {
        if (size > 1)
            file.assign(data + 1, data + size);
    }
    // Exactly the file's bytes on the heap: a read past its end stops the address sanitizer.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[file.size() ? file.size() : 1]);
    if (!file.empty())
        std::memcpy(bytes.get(), file.data(), file.size());

    Lines lines = {0, false};
    CheckStatus status = CheckExecutable(bytes.get(), file.size(), CheckOutput{Line, &lines});
    FUZZ_CHECK(status == CHECK_EVERY_FEATURE_WORKS || status == CHECK_SOME_FEATURE_FAILS ||
               status == CHECK_NOT_A_GAME_EXECUTABLE);
    FUZZ_CHECK(lines.count > 0);
    FUZZ_CHECK(lines.firstSaysNotAGame == (status == CHECK_NOT_A_GAME_EXECUTABLE));
    if (unchanged)
        FUZZ_CHECK(status == CHECK_EVERY_FEATURE_WORKS);
    return 0;
}
