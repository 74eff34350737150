// The simulated host on its own, without the add-on: its register harness, SimEngine.dll
// and the host code the add-on patches run as the host runs them, and every check they
// make catches the fault it is there for.
#include <algorithm>
#include <cstring>

#include "sim.h"

using namespace sim;

namespace {

// The row's expected bytes at the row's address: what the simulator laid is what the
// add-on looks for (Expected), or is not (Different).
void ExpectRowBytes(HostRow row, bool same)
{
    const HostProfileRow &entry = HostProfileEntry(row);
    bool equal = std::memcmp(reinterpret_cast<const void *>(entry.address), entry.bytes, entry.length) == 0;
    Expect(equal == same, "the bytes at %s (%08X) %s the row's", entry.name, entry.address,
           same ? "to be" : "to differ from");
}

std::vector<uint8_t> WithBytes(std::vector<uint8_t> code, const std::vector<uint8_t> &more)
{
    code.insert(code.end(), more.begin(), more.end());
    return code;
}

} // namespace

SCENARIO(host_selfcheck_registers)
{
    const Registers in = SentinelRegisters();
    const uint32_t mark = 0x600DF00D;
    // mov r32, imm32 (B8 + the register's number); ret: exactly that register changes.
    const struct {
        uint8_t number;
        uint32_t Registers::*field;
        const char *name;
    } setters[] = {{0, &Registers::eax, "EAX"}, {1, &Registers::ecx, "ECX"}, {2, &Registers::edx, "EDX"},
                   {3, &Registers::ebx, "EBX"}, {5, &Registers::ebp, "EBP"}, {6, &Registers::esi, "ESI"},
                   {7, &Registers::edi, "EDI"}};
    for (const auto &setter : setters) {
        std::string what = std::string("a routine setting ") + setter.name;
        uint32_t routine = Code().Bytes({static_cast<uint8_t>(0xB8 + setter.number)}).Word(mark).Bytes({0xC3}).Finish();
        Registers expected = in;
        expected.*setter.field = mark;
        CheckRegisters(nullptr, expected, CallWithRegisters(routine, in), kAllRegisters, what.c_str());
        std::string problem;
        CheckRegisters(&problem, in, CallThroughSlot(reinterpret_cast<uint32_t>(&routine), in), kAllRegisters,
                       what.c_str());
        ExpectReported(problem, setter.name, what.c_str());
    }

    // The arguments in order at [esp+4], [esp+8], [esp+12] (into EAX, ECX, EDX), and ESP
    // after ret / ret n.
    for (uint8_t removed : {0, 4, 8, 12}) {
        Code code;
        code.Bytes({0x8B, 0x44, 0x24, 0x04, 0x8B, 0x4C, 0x24, 0x08, 0x8B, 0x54, 0x24, 0x0C});
        code.Bytes(removed ? std::vector<uint8_t>{0xC2, removed, 0x00} : std::vector<uint8_t>{0xC3});
        Registers expected = in;
        expected.eax = 0x11111111;
        expected.ecx = 0x22222222;
        expected.edx = 0x33333333;
        expected.esp = removed - 12;
        Registers out = CallWithRegisters(code.Finish(), in, {0x11111111, 0x22222222, 0x33333333});
        CheckRegisters(nullptr, expected, out, kAllRegisters, "a routine reading its three arguments");
    }

    // The flags: entered as given, DF set or clear, and a change of any compared one reported.
    for (bool directionFlag : {false, true}) {
        const Registers flagged = SentinelRegisters(directionFlag);
        const std::vector<uint8_t> ret = {0xC3};
        CheckRegisters(nullptr, flagged, CallWithRegisters(Code().Bytes(ret).Finish(), flagged), kAllRegisters,
                       "a routine that only returns");
        const std::vector<std::vector<uint8_t>> changers = {
            {0xF8},                                // clc
            {0x85, 0xE4},                          // test esp, esp: ZF, PF and the rest
            {directionFlag ? uint8_t(0xFC) : uint8_t(0xFD)},  // cld / std
        };
        for (const std::vector<uint8_t> &changer : changers) {
            std::string problem;
            CheckRegisters(&problem, flagged, CallWithRegisters(Code().Bytes(changer).Bytes(ret).Finish(), flagged),
                           kAllRegisters, "a routine changing a flag");
            ExpectReported(problem, "EFLAGS", "a routine changing a flag");
        }
    }
}

SCENARIO(host_selfcheck_sim_engine)
{
    Expect(GetModuleHandleW(L"SimEngine.dll") == nullptr, "SimEngine.dll not loaded at process start");
    HMODULE engine = LoadSimEngine();
    LaySimEngineImports(engine);
    const HostRow slots[] = {SITE_IMPORT_SIMULATE, SITE_IMPORT_SIMULATE_PRE, SITE_IMPORT_MATCH_END,
                             SITE_IMPORT_SET_GAME_OVER, SITE_IMPORT_END_SCRIPT};
    for (HostRow slot : slots) {
        const char *name = SimEngineFunctionName(ImportedFunction(slot));
        Expect(ReadWord(Address(slot)) == reinterpret_cast<uint32_t>(GetProcAddress(engine, name)),
               "%s to hold SimEngine.dll's %s", HostProfileEntry(slot).name, name);
        MEMORY_BASIC_INFORMATION info;
        VirtualQuery(reinterpret_cast<void *>(Address(slot)), &info, sizeof info);
        Expect(info.Protect == PAGE_READONLY, "%s still read-only, found %08lX", HostProfileEntry(slot).name,
               info.Protect);
    }

    // Calls in an order of their own: each logged as made, in order, and counted.
    const struct {
        HostRow slot;
        uint32_t object, argument;
    } calls[] = {{SITE_IMPORT_SIMULATE_PRE, 0x01234560, 7}, {SITE_IMPORT_SIMULATE, 0x01234560, 100},
                 {SITE_IMPORT_SIMULATE, 0x0ABCDEF0, 0},     {SITE_IMPORT_SET_GAME_OVER, 0x0ABCDEF0, 1},
                 {SITE_IMPORT_MATCH_END, 0, 0xFFFFFFFF},    {SITE_IMPORT_END_SCRIPT, 0x00400000, 0x80000000}};
    uint32_t expectedCounts[SIM_ENGINE_FUNCTIONS] = {};
    for (const auto &call : calls) {
        CallImport(call.slot, reinterpret_cast<void *>(call.object), call.argument);
        ++expectedCounts[ImportedFunction(call.slot)];
    }
    std::vector<SimEngineCall> log = SimEngineCalls();
    Expect(log.size() == sizeof calls / sizeof calls[0], "%zu calls logged, found %zu", sizeof calls / sizeof calls[0],
           log.size());
    for (size_t i = 0; i < log.size(); ++i)
        Expect(log[i].sequence == i && log[i].function == ImportedFunction(calls[i].slot) &&
                   log[i].ecx == calls[i].object && log[i].argument == calls[i].argument,
               "call %zu logged as %s(%08X) on %08X", i, SimEngineFunctionName(ImportedFunction(calls[i].slot)),
               calls[i].argument, calls[i].object);
    for (uint32_t function = 0; function < SIM_ENGINE_FUNCTIONS; ++function)
        Expect(SimEngineCallCount(function) == expectedCounts[function], "%u calls of %s, found %u",
               expectedCounts[function], SimEngineFunctionName(function), SimEngineCallCount(function));

    // Two hooks chained in the Simulate slot as sibling add-ons chain: each counts and goes
    // on through what the slot held before it. Transparent, and Simulate runs every time.
    const uint32_t slot = Address(SITE_IMPORT_SIMULATE);
    static uint32_t counted[2], previous[2];
    for (int i = 0; i < 2; ++i) {
        previous[i] = ReadWord(slot);
        LayWord(slot, Code()
                          .Increment(reinterpret_cast<uint32_t>(&counted[i]))
                          .JumpThrough(reinterpret_cast<uint32_t>(&previous[i]))
                          .Finish());
    }
    uint32_t simulated = SimEngineCallCount(SIM_ENGINE_SIMULATE);
    for (uint32_t tick = 1; tick <= 3; ++tick)
        CallImport(SITE_IMPORT_SIMULATE, counted, tick);
    Expect(counted[0] == 3 && counted[1] == 3 && SimEngineCallCount(SIM_ENGINE_SIMULATE) == simulated + 3,
           "both hooks and Simulate run on each of 3 calls, found %u, %u and %u", counted[0], counted[1],
           SimEngineCallCount(SIM_ENGINE_SIMULATE) - simulated);

    // Faulty hooks in front of the chain, each named by the first register it disturbs.
    const std::vector<SlotHook> faults = {
        {{0xBB, 0x78, 0x56, 0x34, 0x12}, true, "EBX"},                    // mov ebx, 0x12345678
        {{0x31, 0xED}, true, "EBP"},                                      // xor ebp, ebp
        {{0x41}, true, "ECX"},                                            // inc ecx
        {{0x31, 0xD2}, true, "EDX"},                                      // xor edx, edx
        {{0xC7, 0x44, 0x24, 0x04, 0x01, 0x00, 0x00, 0x00}, true, "EAX"},  // mov dword [esp+4], 1
        {{0xC2, 0x04, 0x00}, false, "EAX"},                               // ret 4: Simulate never runs
        {{0xC3}, false, "ESP"},                                           // ret: the argument stays
    };
    ExpectSlotHooksReported(
        slot, faults, [](std::string *problem) { CallImport(SITE_IMPORT_SIMULATE, counted, 0x5151, problem); },
        "a faulty hook in the Simulate slot");
    CallImport(SITE_IMPORT_SIMULATE, counted, 4);
}

SCENARIO(host_selfcheck_loading_screen)
{
    LayLoadingScreenBuilder();
    ExpectRowBytes(SITE_LOADING_SCREEN_BUILDER, true);
    Expect(RunLoadingScreenBuilder().eax == 0x00EF6971, "the builder to load 0x00EF6971 into EAX");

    LayLoadingScreenBuilder(HostBytes::Different);
    ExpectRowBytes(SITE_LOADING_SCREEN_BUILDER, false);
    Expect(RunLoadingScreenBuilder().eax == 0x00EF6972, "the other build's builder to load 0x00EF6972");

    // A jump at the site to code that runs the displaced mov and goes on after it, as the
    // add-on's patch does; faulty ones named by the register they disturb.
    const std::vector<uint8_t> displaced = {0xB8, 0x71, 0x69, 0xEF, 0x00};
    // The site lies inside the builder, whose sete after it reads the flags from before it.
    const struct {
        std::vector<uint8_t> code;
        const char *reported;
        bool directionFlag;
    } patches[] = {
        {displaced, "", false},
        {displaced, "", true},
        {{}, "EAX", false},                                 // the displaced mov left out
        {WithBytes(displaced, {0x31, 0xF6}), "ESI", false},  // xor esi, esi
        {WithBytes(displaced, {0x85, 0xE4}), "EFLAGS", false},  // test esp, esp: ZF 0, which the sete stores
        {WithBytes(displaced, {0xFC}), "EFLAGS", true},      // cld
    };
    const uint32_t site = Address(SITE_LOADING_SCREEN_BUILDER);
    for (const auto &patch : patches) {
        LayLoadingScreenBuilder();
        LayJump(site, Code().Bytes(patch.code).Jump(site + displaced.size()).Finish());
        std::string problem;
        RunLoadingScreenBuilder(&problem, patch.directionFlag);
        ExpectReported(problem, patch.reported, "a patch of the loading screen builder");
    }
}

SCENARIO(host_selfcheck_set_progress)
{
    LaySetProgress();
    ExpectRowBytes(SITE_SET_PROGRESS, true);
    const uint32_t site = Address(SITE_SET_PROGRESS);
    const uint32_t constant = ReadWord(site + 5);
    float one;
    std::memcpy(&one, reinterpret_cast<const void *>(constant), 4);
    Expect(one == 1.0f, "1.0 at %08X, which the routine's movss reads, found %g", constant, one);

    alignas(4) uint8_t widget[kWidgetSize] = {};
    for (float share : {0.0f, 0.25f, 1.0f, 1.5f, -0.5f})
        RunSetProgress(widget, share);

    LaySetProgress(HostBytes::Different);
    ExpectRowBytes(SITE_SET_PROGRESS, false);
    const HostProfileRow &row = HostProfileEntry(SITE_SET_PROGRESS);
    Expect(std::memcmp(reinterpret_cast<const void *>(site), row.bytes, row.length - 1) == 0,
           "the other build to differ only in the ninth byte");
    RunSetProgress(widget, 0.75f);

    // A jump at the site to code that runs the nine displaced bytes and goes on after them.
    const std::vector<uint8_t> displaced = {0x51, 0xF3, 0x0F, 0x10, 0x05, 0x98, 0xDF, 0x07, 0x01};
    const struct {
        std::vector<uint8_t> code;
        const char *reported;
        bool directionFlag;
    } patches[] = {
        {displaced, "", false},
        {displaced, "", true},
        {WithBytes(displaced, {0x31, 0xD2}), "EDX", false},  // xor edx, edx
        {WithBytes(displaced, {0x40}), "EAX", false},        // inc eax: the sweep lands beside the widget's field
        {WithBytes(displaced, {0xF8}), "EFLAGS", false},     // clc
        {WithBytes(displaced, {0xFC}), "EFLAGS", true},      // cld
    };
    alignas(4) uint8_t roomy[kWidgetSize + 4] = {};
    for (const auto &patch : patches) {
        LaySetProgress();
        LayJump(site, Code().Bytes(patch.code).Jump(site + displaced.size()).Finish());
        std::string problem;
        RunSetProgress(roomy, 0.5f, &problem, patch.directionFlag);
        ExpectReported(problem, patch.reported, "a patch of SetProgress");
    }
}

SCENARIO(host_selfcheck_reasons)
{
    LayReasons();
    ExpectRowBytes(SITE_REASONS_CALL, true);
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < kMaxHostReasons; ++i)
        many.push_back(i * 7 + 1);
    const std::vector<std::vector<uint32_t>> codeSets = {{}, {0xD}, {0xE, 0x3, 0xD}, many};
    uint32_t record[2];
    for (const std::vector<uint32_t> &codes : codeSets) {
        SetHostReasons(codes);
        RunReasonsCall(0x1111, 0x2222, record, 0x0C0B1EC7);
        Expect(std::equal(codes.begin(), codes.end(), reinterpret_cast<const uint32_t *>(record[0])),
               "the %zu codes set where the record says", codes.size());
    }

    LayReasons(HostBytes::Different);
    ExpectRowBytes(SITE_REASONS_CALL, false);
    RunReasonsCall(0x3333, 0x4444, record, 0x0C0B1EC7);

    // The call re-aimed at a hook that goes on into HOST_REASONS, as the add-on's patch does.
    // One that calls HOST_REASONS itself, with copies of the arguments, and then changes the
    // flags the caller gets.
    Code afterwards;
    afterwards.Bytes({0xFF, 0x74, 0x24, 0x0C, 0xFF, 0x74, 0x24, 0x0C, 0xFF, 0x74, 0x24, 0x0C});  // push [esp+12] x3
    afterwards.Bytes({0xB8}).Word(Address(HOST_REASONS)).Bytes({0xFF, 0xD0});                   // mov eax, ..; call eax
    const uint32_t changesFlags = afterwards.Bytes({0xF5, 0xC2, 0x0C, 0x00}).Finish();          // cmc; ret 12
    const uint32_t reasons = Address(HOST_REASONS);
    const struct {
        std::vector<uint8_t> code;
        uint32_t onTo;  // where the hook goes on, 0 when it returns itself
        const char *reported;
        bool directionFlag;
    } hooks[] = {
        {{}, reasons, "", false},
        {{}, reasons, "", true},
        {{0xF8}, reasons, "", false},                             // clc: HOST_REASONS's own flags come after it
        {{0xB9, 0x00, 0x00, 0x00, 0x00}, reasons, "ECX", false},  // mov ecx, 0
        {{0xC2, 0x0C, 0x00}, 0, "EAX", false},                    // ret 12: HOST_REASONS never runs
        {{}, changesFlags, "EFLAGS", true},
    };
    for (const auto &hook : hooks) {
        LayReasons();
        Code code;
        code.Bytes(hook.code);
        if (hook.onTo)
            code.Jump(hook.onTo);
        LayCall(Address(SITE_REASONS_CALL), code.Finish());
        std::string problem;
        RunReasonsCall(0x5555, 0x6666, record, 0x0C0B1EC7, &problem, hook.directionFlag);
        ExpectReported(problem, hook.reported, "a hook on the reasons call");
    }
}
