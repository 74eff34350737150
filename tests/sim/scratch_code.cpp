// Machine code made at run time, and branches laid into the host's code.
#include <cstring>

#include "sim.h"

namespace sim {

namespace {

// Code appends x86 instructions to its own executable block, at_ marking the next free byte, and
// Finish gives the address to run once everything is written. LayJump and LayCall instead write a
// five-byte branch over code already in place. Addresses are held in 32 bits throughout.
const size_t kCodeSize = 4096;

// Counted from the instruction's end: from 0x1000, length 5, to 0x2000 gives 0xFFB. A backward
// target wraps round, as the processor expects.
uint32_t Relative(uint32_t from, size_t length, uint32_t target)
{
    return target - (from + static_cast<uint32_t>(length));
}

void LayBranch(uint32_t site, uint8_t opcode, uint32_t target)
{
    uint8_t bytes[5] = {opcode};
    uint32_t displacement = Relative(site, sizeof bytes, target);
    std::memcpy(bytes + 1, &displacement, 4);
    LayBytes(site, bytes, sizeof bytes);
}

} // namespace

Code::Code()
{
    start_ = static_cast<uint8_t *>(VirtualAlloc(nullptr, kCodeSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!start_)
        Fail("cannot allocate executable memory (%lu)", GetLastError());
    at_ = start_;
}

Code &Code::Bytes(const std::vector<uint8_t> &bytes)
{
    Expect(at_ + bytes.size() <= start_ + kCodeSize, "run-time code within %zu bytes", kCodeSize);
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
    return *this;
}

Code &Code::Word(uint32_t value)
{
    // Low byte first: 0x12345678 is written as 78 56 34 12.
    return Bytes({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)});
}

Code &Code::Jump(uint32_t target)
{
    Bytes({0xE9});
    // at_ is already past the opcode, so only the displacement's 4 bytes remain.
    return Word(Relative(reinterpret_cast<uint32_t>(at_), 4, target));
}

Code &Code::JumpThrough(uint32_t slot)
{
    // slot is the address of a pointer, read each time the jump runs.
    return Bytes({0xFF, 0x25}).Word(slot);
}

Code &Code::Increment(uint32_t counter)
{
    return Bytes({0xFF, 0x05}).Word(counter);
}

uint32_t Code::Finish()
{
    FlushInstructionCache(GetCurrentProcess(), start_, at_ - start_);
    return reinterpret_cast<uint32_t>(start_);
}

void LayJump(uint32_t site, uint32_t target)
{
    LayBranch(site, 0xE9, target);
}

void LayCall(uint32_t site, uint32_t target)
{
    LayBranch(site, 0xE8, target);
}

} // namespace sim
