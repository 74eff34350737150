// Register files: host code called through the assembly harness (register_harness.S).
#include "sim.h"

// Runs host code with chosen values in the registers and flags, then compares what it left in
// them. Both public calls go through Call, which lays the registers out as the array the assembly
// harness takes and reads the results from that same array. Its order must agree with the harness,
// and that of kNames with Unpack.
extern "C" void SimRegisterCall(const uint32_t *targetPlace, uint32_t registers[9], const uint32_t *arguments,
                                uint32_t count);

namespace sim {

namespace {

const char *const kNames[8] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP"};

Registers Call(const uint32_t *targetPlace, const Registers &in, std::initializer_list<uint32_t> arguments)
{
    Expect(arguments.size() <= 3, "at most three stack arguments, given %zu", arguments.size());
    // Slot 7 goes in as 0 whatever in.esp holds; what comes back there is read as signed, so
    // FFFFFFFC becomes -4.
    uint32_t file[9] = {in.eax, in.ebx, in.ecx, in.edx, in.esi, in.edi, in.ebp, 0, in.eflags};
    SimRegisterCall(targetPlace, file, arguments.begin(), static_cast<uint32_t>(arguments.size()));
    return Registers{file[0], file[1], file[2], file[3], file[4], file[5], file[6], static_cast<int32_t>(file[7]),
                     file[8]};
}

void Unpack(const Registers &registers, uint32_t values[8])
{
    uint32_t file[8] = {registers.eax, registers.ebx, registers.ecx, registers.edx,
                        registers.esi, registers.edi, registers.ebp, static_cast<uint32_t>(registers.esp)};
    for (int i = 0; i < 8; ++i)
        values[i] = file[i];
}

} // namespace

Registers SentinelRegisters(bool directionFlag)
{
    // The general registers all get different values, so a swap between two of them shows up in
    // CheckRegisters.
    return Registers{0xA0A0A0A7, 0xB0B0B0B1, 0xC0C0C0C2, 0xD0D0D0D3, 0x51515154, 0xD1D1D1D5, 0xB9B9B9B6, 0,
                     kSentinelFlags | (directionFlag ? kDirectionFlag : 0)};
}

Registers CallWithRegisters(uint32_t target, const Registers &in, std::initializer_list<uint32_t> arguments)
{
    // The harness wants the place that holds the address, so the parameter itself serves as a slot
    // for the length of the call.
    return Call(&target, in, arguments);
}

Registers CallThroughSlot(uint32_t slot, const Registers &in, std::initializer_list<uint32_t> arguments)
{
    return Call(reinterpret_cast<const uint32_t *>(slot), in, arguments);
}

void CheckRegisters(std::string *problem, const Registers &expected, const Registers &found, unsigned mask,
                    const char *after)
{
    uint32_t want[8], got[8];
    Unpack(expected, want);
    Unpack(found, got);
    // Bit i of the mask stands for kNames[i]: mask 5 compares EAX and ECX only. ESP is left to its
    // own check, which prints it signed.
    for (int i = 0; i < 7; ++i)
        Check(problem, !(mask & (1u << i)) || want[i] == got[i], "%s %08X after %s, found %08X", kNames[i], want[i],
              after, got[i]);
    Check(problem, !(mask & kEsp) || want[7] == got[7], "ESP %+d after %s, found %+d", expected.esp, after,
          found.esp);
    uint32_t wantFlags = expected.eflags & kComparedFlags, gotFlags = found.eflags & kComparedFlags;
    Check(problem, !(mask & kEflags) || wantFlags == gotFlags, "EFLAGS %03X after %s, found %03X (DF, OF, SF, ZF, AF, PF, CF)",
          wantFlags, after, gotFlags);
}

} // namespace sim
