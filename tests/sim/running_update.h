// The record a host button update keeps of its run, for the caller to check: updates of a
// kind run one at a time, each entered with the caller's ECX, EDX and argument.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "sim.h"

namespace sim {

template <typename Plan> struct RunningUpdate {
    // `name` as the problems name the update ("ability button update"), `brief` for short ("update").
    RunningUpdate(const char *name, const char *brief) : name(name), brief(brief) {}

    const char *name;
    const char *brief;
    volatile long busy = 0;
    volatile long count = 0;
    uint32_t control = 0, edx = 0, argument = 0;
    DWORD thread = 0;
    Plan *plan = nullptr;
    std::string problem;  // the first disturbance seen inside it

    // At the update's entry.
    void Begin(uint32_t ecx, uint32_t edxIn, uint32_t argumentIn, Plan *planIn)
    {
        if (InterlockedExchange(&busy, 1))
            Fail("one host %s at a time", name);
        InterlockedIncrement(&count);
        control = ecx;
        edx = edxIn;
        argument = argumentIn;
        thread = GetCurrentThreadId();
        plan = planIn;
    }

    void End() { InterlockedExchange(&busy, 0); }

    // After a call through the slot (`before` the count then) that passed `in` and
    // `argumentIn`: one run, entered with them, and no disturbance inside it.
    void CheckRun(std::string *report, long before, const Registers &in, uint32_t argumentIn, const char *what,
                  const char *who)
    {
        long runs = count - before;
        Check(report, runs == 1, "one run of the host's %s in %s, found %ld", name, what, runs);
        Check(report, runs != 1 || (control == in.ecx && edx == in.edx && argument == argumentIn),
              "the host's %s to get ECX %08X, EDX %08X, argument %08X in %s, found %08X, %08X, %08X", brief, in.ecx,
              in.edx, argumentIn, what, control, edx, argument);
        std::string inside = problem;
        problem.clear();
        Check(report, inside.empty(), "%s (%s)", inside.c_str(), who);
    }
};

} // namespace sim
