// Hooks laid in a host slot, each of which a self-check must report as it says.
#include "sim.h"

namespace sim {

void ExpectSlotHooksReported(uint32_t slot, const std::vector<SlotHook> &hooks,
                             const std::function<void(std::string *problem)> &run, const char *what)
{
    const uint32_t held = ReadWord(slot);
    for (const SlotHook &hook : hooks) {
        Code code;
        code.Bytes(hook.code);
        if (hook.goesOn)
            code.Jump(held);
        LayWord(slot, code.Finish());
        std::string problem;
        run(&problem);
        ExpectReported(problem, hook.reported, what);
    }
    LayWord(slot, held);
}

} // namespace sim
