// The host code around the places the add-on patches, laid so that it runs: the loading
// screen builder, the button SetProgress routine and the reasons call. The bytes here are
// the simulator's own record of what DOW2.exe 3.19 holds; addresses come from the rows.
#include <algorithm>
#include <cstring>

#include "sim.h"

extern "C" void SimHostReasons();

namespace sim {

namespace {

// ---- the loading screen builder ----
const uint32_t kFrameSetUp = 3;  // push ebp; mov ebp, esp: the bytes before the site
uint32_t g_builderResult;
bool g_builderLaid;

uint32_t BuilderEntry()
{
    return Address(SITE_LOADING_SCREEN_BUILDER) - kFrameSetUp;
}

// ---- SetProgress ----
const uint32_t kDifferentByte = 8;  // the ninth: the top byte of the constant's address
bool g_setProgressLaid;
bool g_otherConstantMapped;
const uint32_t kNotDrawn = 0x7FBADBAD;  // a NaN no routine stores by chance

// The constant the movss of the site's bytes reads: 1.0f, at an address only the bytes give.
void LayConstant(const uint8_t *site)
{
    uint32_t address;
    std::memcpy(&address, site + 5, 4);
    if (address < Address(HOST_RDATA_RANGE) && !g_otherConstantMapped) {
        // Wine leaves the memory below the stand-in's image free for the other build's constant.
        MEMORY_BASIC_INFORMATION info;
        VirtualQuery(reinterpret_cast<void *>(address), &info, sizeof info);
        Expect(info.State == MEM_FREE, "free memory at %08X for the other build's constant", address);
        Expect(VirtualAlloc(reinterpret_cast<void *>(address), 4, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) != nullptr,
               "memory at %08X for the other build's constant (%lu)", address, GetLastError());
        g_otherConstantMapped = true;
    }
    const float one = 1.0f;
    LayBytes(address, &one, sizeof one);
}

// ---- the reasons call ----
const uint32_t kArgumentPushes = 12;       // three push [esp+12] before the call
const uint32_t kDifferentReasons = 0x10;   // where the other build's call goes, past HOST_REASONS
uint32_t g_codes[kMaxHostReasons];
uint32_t g_codeCount;
uint32_t g_reasonsCalls;
HostReasonsCall g_lastReasons;  // what the latest call was given
bool g_reasonsLaid;

uint32_t FragmentEntry()
{
    return Address(SITE_REASONS_CALL) - kArgumentPushes;
}

} // namespace

void LayLoadingScreenBuilder(HostBytes bytes)
{
    uint8_t code[] = {0x55, 0x89, 0xE5, 0xB8, 0x71, 0x69, 0xEF, 0x00, 0x5D, 0xC3};
    if (bytes == HostBytes::Different)
        code[kFrameSetUp + 1] = 0x72;
    std::memcpy(&g_builderResult, code + kFrameSetUp + 1, 4);
    LayBytes(BuilderEntry(), code, sizeof code);
    g_builderLaid = true;
}

Registers RunLoadingScreenBuilder(std::string *problem)
{
    Expect(g_builderLaid, "the loading screen builder laid before it runs");
    Registers in = SentinelRegisters();
    Registers out = CallWithRegisters(BuilderEntry(), in);
    Registers expected = in;
    expected.eax = g_builderResult;
    CheckRegisters(problem, expected, out, kAllRegisters, "the loading screen builder");
    return out;
}

void LaySetProgress(HostBytes bytes)
{
    uint8_t code[] = {
        0x51,                                            // push ecx
        0xF3, 0x0F, 0x10, 0x05, 0x98, 0xDF, 0x07, 0x01,  // movss xmm0, [0x0107DF98]
        0x8B, 0x4C, 0x24, 0x08,                          // mov ecx, [esp+8]: the share, above ecx and the return
        0x89, 0x88, 0x00, 0x01, 0x00, 0x00,              // mov [eax+kWidgetDrawnSweep], ecx
        0x8B, 0x88, 0x04, 0x01, 0x00, 0x00,              // mov ecx, [eax+kWidgetSweepDraws]
        0x8D, 0x49, 0x01,                                // lea ecx, [ecx+1]: the flags left alone
        0x89, 0x88, 0x04, 0x01, 0x00, 0x00,              // mov [eax+kWidgetSweepDraws], ecx
        0x59,                                            // pop ecx
        0xC2, 0x04, 0x00,                                // ret 4
    };
    static_assert(kWidgetDrawnSweep == 0x100 && kWidgetSweepDraws == 0x104, "the routine's stores above");
    if (bytes == HostBytes::Different)
        code[kDifferentByte] = 0x00;
    LayConstant(code);
    LayBytes(Address(SITE_SET_PROGRESS), code, sizeof code);
    g_setProgressLaid = true;
}

void LaySetProgressPatch(const std::vector<uint8_t> &code)
{
    LaySetProgress();
    const HostProfileRow &row = HostProfileEntry(SITE_SET_PROGRESS);
    const std::vector<uint8_t> displaced(row.bytes, row.bytes + row.length);
    LayJump(row.address, Code().Bytes(displaced).Bytes(code).Jump(row.address + row.length).Finish());
}

Registers RunSetProgress(void *widget, float share, std::string *problem)
{
    Expect(g_setProgressLaid, "the SetProgress routine laid before it runs");
    auto *sweep = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(widget) + kWidgetDrawnSweep);
    *sweep = kNotDrawn;
    auto *draws = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(widget) + kWidgetSweepDraws);
    uint32_t drawsBefore = *draws;
    uint32_t shareBits;
    std::memcpy(&shareBits, &share, 4);
    Registers in = SentinelRegisters();
    in.eax = reinterpret_cast<uint32_t>(widget);
    Registers out = CallWithRegisters(Address(SITE_SET_PROGRESS), in, {shareBits});
    CheckRegisters(problem, in, out, kAllRegisters, "SetProgress");
    Check(problem, *draws == drawsBefore + 1, "one more draw counted on the widget, found %u after %u", *draws,
          drawsBefore);
    float drawn;
    std::memcpy(&drawn, sweep, 4);
    Check(problem, *sweep == shareBits, "the widget's drawn sweep %g (%08X) after SetProgress, found %g (%08X)", share,
          shareBits, drawn, *sweep);
    return out;
}

void LayReasons(HostBytes bytes)
{
    uint8_t fragment[] = {
        0xFF, 0x74, 0x24, 0x0C,        // push [esp+12]: the third argument, then the second, then the first
        0xFF, 0x74, 0x24, 0x0C,
        0xFF, 0x74, 0x24, 0x0C,
        0xE8, 0x06, 0x2A, 0x00, 0x00,  // call HOST_REASONS: SITE_REASONS_CALL
        0xC3,                          // ret
    };
    uint8_t *call = fragment + kArgumentPushes;
    uint32_t displacement;
    std::memcpy(&displacement, call + 1, 4);
    Expect(Address(SITE_REASONS_CALL) + 5 + displacement == Address(HOST_REASONS),
           "the reasons call's bytes to lead to HOST_REASONS at %08X", Address(HOST_REASONS));
    LayJump(Address(HOST_REASONS), reinterpret_cast<uint32_t>(SimHostReasons));
    if (bytes == HostBytes::Different) {
        call[1] += kDifferentReasons;
        LayJump(Address(HOST_REASONS) + kDifferentReasons, reinterpret_cast<uint32_t>(SimHostReasons));
    }
    LayBytes(FragmentEntry(), fragment, sizeof fragment);
    g_reasonsLaid = true;
}

void SetHostReasons(const std::vector<uint32_t> &codes)
{
    Expect(codes.size() <= kMaxHostReasons, "at most %zu reason codes, given %zu", kMaxHostReasons, codes.size());
    std::copy(codes.begin(), codes.end(), g_codes);
    g_codeCount = static_cast<uint32_t>(codes.size());
}

Registers RunReasonsCall(uint32_t first, uint32_t second, uint32_t *record, uint32_t ecx, std::string *problem)
{
    Expect(g_reasonsLaid, "the reasons call laid before it runs");
    uint32_t before = g_reasonsCalls;
    record[0] = 0;
    record[1] = ~0u;
    Registers in = SentinelRegisters();
    in.ecx = ecx;
    Registers out = CallWithRegisters(FragmentEntry(), in, {first, second, reinterpret_cast<uint32_t>(record)});

    Registers expected = in;
    expected.eax = HostReasonsResult(g_codeCount);
    expected.esp = -static_cast<int32_t>(kArgumentPushes);
    CheckRegisters(problem, expected, out, kEax | kKeptByCallee, "the reasons call");
    Check(problem, g_reasonsCalls == before + 1, "one call of HOST_REASONS, found %u", g_reasonsCalls - before);
    const HostReasonsCall &seen = g_lastReasons;
    Check(problem, seen.ecx == ecx, "ECX %08X seen by HOST_REASONS, found %08X", ecx, seen.ecx);
    Check(problem, seen.first == first && seen.second == second && seen.record == reinterpret_cast<uint32_t>(record),
          "arguments %08X %08X %08X seen by HOST_REASONS, found %08X %08X %08X", first, second,
          reinterpret_cast<uint32_t>(record), seen.first, seen.second, seen.record);
    Check(problem, record[0] == reinterpret_cast<uint32_t>(g_codes) && record[1] == g_codeCount,
          "the record to name %u codes at %08X, found %u at %08X", g_codeCount, reinterpret_cast<uint32_t>(g_codes),
          record[1], record[0]);
    return out;
}

uint32_t ReasonsFragmentEntry()
{
    return FragmentEntry();
}

HostReasonsCall LastHostReasonsCall()
{
    return g_lastReasons;
}

uint32_t HostReasonsCallCount()
{
    return g_reasonsCalls;
}

const uint32_t *HostReasonCodes()
{
    return g_codes;
}

} // namespace sim

// HOST_REASONS's work, called by SimHostReasons (host_reasons.S) with what it was given.
extern "C" uint32_t SimHostReasonsBody(uint32_t ecx, uint32_t first, uint32_t second, uint32_t *record)
{
    ++sim::g_reasonsCalls;
    sim::g_lastReasons = sim::HostReasonsCall{ecx, first, second, reinterpret_cast<uint32_t>(record)};
    record[0] = reinterpret_cast<uint32_t>(sim::g_codes);
    record[1] = sim::g_codeCount;
    return sim::HostReasonsResult(sim::g_codeCount);
}
