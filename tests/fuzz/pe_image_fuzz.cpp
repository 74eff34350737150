// quellin-check's reading of an executable from disk: whatever the file, the check ends
// with one of its three statuses in bounded time (libFuzzer's -timeout, set for this harness),
// bounded lines free of control characters, no read outside the file, and words that agree
// with its status. An input is either a whole file, or changes to one of the tests'
// synthetic executables (the game matching every host place, the game as another build
// holds it, the game with an endless import directory), so that the fuzzer starts deep
// inside the sections and the import directory.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check/host_check.h"
#include "fuzz_input.h"
#include "synthetic_pe.h"

namespace {

const char kNotTheGame[] = "this is not DOW2.exe 3.19 (no place of the game found): check the file you gave";
constexpr int kFeatures = 8;

struct Lines {
    std::vector<std::string> all;
    bool differs;
    bool inVerdicts;  // between the verdicts' heading and the first log's
    int verdicts;     // lines of a feature's verdict
    int working;      // of them, "works"
};

bool EndsWith(const std::string &text, const char *end)
{
    size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

void Line(void *context, const char *text)
{
    auto *lines = static_cast<Lines *>(context);
    size_t length = std::strlen(text);
    FUZZ_CHECK(length > 0 && length < kCheckLineChars);
    for (size_t i = 0; i < length; ++i)
        FUZZ_CHECK(static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != 0x7F);
    std::string line(text);
    lines->all.push_back(line);
    lines->differs = lines->differs || line.find("DIFFERS") != std::string::npos;
    if (line == "Quellin.log will say:")
        lines->inVerdicts = false;
    if (lines->inVerdicts) {
        ++lines->verdicts;
        bool works = EndsWith(line, ": works");
        lines->working += works;
        FUZZ_CHECK(works || line.find(": works without ") != std::string::npos || line.find(": off: ") != std::string::npos);
    }
    if (line == "What the add-on will do with this DOW2.exe:")
        lines->inVerdicts = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<uint8_t> bases[] = {MatchingGame().Build(), PortedGame().Build(),
                                                 GameWithEndlessImports(), MatchingGame().Build()};
    FuzzInput in(data, size);
    uint8_t mode = in.Byte();
    std::vector<uint8_t> file;
    bool unchanged = false;
    if (mode & 1) {
        int base = mode >> 1 & 3;
        file = bases[base];
        unchanged = (base == 0 || base == 3) && in.left() < 4;
        while (in.left() >= 4) {
            uint32_t change = in.Word();
            file[(change >> 8) % file.size()] = static_cast<uint8_t>(change);
        }
        if (mode & 8) {
            file.resize(file.size() * (mode >> 4) / 16);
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

    Lines lines = {{}, false, false, 0, 0};
    CheckStatus status = CheckExecutable(bytes.get(), file.size(), CheckOutput{Line, &lines});
    FUZZ_CHECK(!lines.all.empty());
    if (lines.all.empty())
        return 0;
    const std::string &last = lines.all.back();
    switch (status) {
    case CHECK_NOT_A_GAME_EXECUTABLE:
        FUZZ_CHECK(lines.all.size() == 1);
        FUZZ_CHECK(last.rfind("not a game executable: ", 0) == 0 || last == kNotTheGame);
        break;
    case CHECK_EVERY_FEATURE_WORKS:
        FUZZ_CHECK(!lines.differs);
        FUZZ_CHECK(lines.verdicts == kFeatures && lines.working == kFeatures);
        FUZZ_CHECK(last == "every feature will work: nothing to do");
        break;
    case CHECK_SOME_FEATURE_FAILS:
        // A place that differs goes with a feature that does not work, and the reverse.
        FUZZ_CHECK(lines.differs);
        FUZZ_CHECK(lines.verdicts == kFeatures && lines.working < kFeatures);
        FUZZ_CHECK(last.rfind("some features will not work: missing ", 0) == 0);
        break;
    default:
        FUZZ_CHECK(false);
    }
    if (unchanged)
        FUZZ_CHECK(status == CHECK_EVERY_FEATURE_WORKS);
    return 0;
}
