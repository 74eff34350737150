// The host's query for a global ability's ticks left: SimEngine.dll's GlobalTicksLeft behind
// the import slot HOST_IMPORT_GLOBAL_TICKS, a member function (the handle in ECX, one stack
// argument it removes) that returns a result record or null. The simulator answers it from
// the model's global abilities (hud_model.h), for the global buttons' handles
// (hud_global_buttons.h), unless a scenario tells it otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "sim.h"

namespace sim {

constexpr uint32_t kTicksLeft = 0x14;          // the result record's ticks left, a signed word
constexpr uint32_t kTicksQueryArgument = 1;    // the only argument the host's callers pass

// Lays the slot with SimEngine.dll's query (loaded before) and gives the query its answers;
// with `present` false the slot holds 0. Never laid, it holds 0 as well, the host image's
// own zero.
void LayGlobalTicksImport(bool present = true);

// How the query answers for a button's handle: a result record of the button's ticks left in
// the model (until told otherwise), of a fixed number, or null.
void AnswerGlobalTicksFromModel(int button);
void AnswerGlobalTicks(int button, int32_t ticksLeft);
void AnswerGlobalTicksNull(int button);

// Calls through the slot as the add-on calls it: ECX = handle, EDX = the EDX sentinel, one
// argument, every other register a sentinel. Checks that EBX, ESI, EDI, EBP and ESP come
// back, that exactly one call reached SimEngine.dll's query with that ECX, EDX and argument,
// and that EAX is the address the simulator answered. Returns the result record (null too).
const uint8_t *CallGlobalTicksQuery(uint32_t handle, uint32_t argument, std::string *problem = nullptr);

// The first query that broke the host's rules (an argument other than 1, a handle of no
// global button), or ""; and forgetting it.
std::string GlobalTicksFault();
void ClearGlobalTicksFault();

} // namespace sim
