// The simulator's answers to the host's ticks query, and the query called through its slot.
#include "global_ticks_query.h"

#include <cstdio>

#include "hud_global_buttons.h"

namespace sim {

namespace {

// Model comes first, so the zeroed answers array starts each button on the model's ticks.
enum class Answer { Model, Fixed, Null };

// The records live here, one for each button, so the pointer a query returns stays valid after the
// call. The next query for the same button that is given a record overwrites it.
struct Query {
    Query() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;  // the add-on queries on the HUD thread while scenarios set answers
    Answer answers[kGlobalButtons] = {};
    int32_t fixed[kGlobalButtons] = {};
    int32_t records[kGlobalButtons][8] = {};  // the result records, 32 bytes each
    uint32_t lastAnswer = 0;
    std::string fault;
};

// Built on first use, so the critical section is initialized before anyone can enter it.
Query &TheQuery()
{
    static Query query;
    return query;
}

class Locked {
public:
    Locked() { EnterCriticalSection(&TheQuery().lock); }
    ~Locked() { LeaveCriticalSection(&TheQuery().lock); }
};

// The query stores the ticks at word kTicksLeft / 4 of an eight-word record; a changed offset
// stops the build here.
static_assert(kTicksLeft == 5 * 4, "the ticks left as the sixth word of a result record");

void SetAnswer(int button, Answer answer, int32_t fixed)
{
    // The range is checked before the button indexes the arrays.
    Expect(button >= 0 && button < kGlobalButtons, "a global button 0..%d, given %d", kGlobalButtons - 1, button);
    Locked lock;
    TheQuery().answers[button] = answer;
    TheQuery().fixed[button] = fixed;
}

uint32_t __cdecl AnswerQuery(uint32_t handle, uint32_t argument)
{
    int button = GlobalButtonOfHandle(handle);
    // The model is asked before the lock is taken, so its code does not run while the lock is
    // held.
    int32_t modelTicks = button >= 0 ? TrueGlobalTicksLeft(button) : 0;
    Locked lock;
    Query &query = TheQuery();
    uint32_t answer = 0;
    char fault[96] = "";
    if (argument != kTicksQueryArgument)
        snprintf(fault, sizeof fault, "GlobalTicksLeft: the argument %u, given %u", kTicksQueryArgument, argument);
    else if (button < 0)
        snprintf(fault, sizeof fault, "GlobalTicksLeft: a global button's handle in ECX, given %08X", handle);
    // Only the first fault is kept. A good call assigns an empty text, which changes nothing.
    if (query.fault.empty())
        query.fault = fault;
    // A wrong argument is noted as a fault but still gets a record when the handle is good; a
    // handle of no global button gets null.
    if (button >= 0 && query.answers[button] != Answer::Null) {
        int32_t *record = query.records[button];
        record[kTicksLeft / 4] = query.answers[button] == Answer::Fixed ? query.fixed[button] : modelTicks;
        answer = reinterpret_cast<uint32_t>(record);
    }
    query.lastAnswer = answer;
    return answer;
}

} // namespace

void LayGlobalTicksImport(bool present)
{
    // The answers are connected even when the slot is laid as 0.
    AnswerSimEngineTicks(AnswerQuery);
    LayWord(Address(HOST_IMPORT_GLOBAL_TICKS), present ? SimEngineTicksQuery() : 0);
}

void AnswerGlobalTicksFromModel(int button)
{
    SetAnswer(button, Answer::Model, 0);
}

void AnswerGlobalTicks(int button, int32_t ticksLeft)
{
    SetAnswer(button, Answer::Fixed, ticksLeft);
}

void AnswerGlobalTicksNull(int button)
{
    SetAnswer(button, Answer::Null, 0);
}

const uint8_t *CallGlobalTicksQuery(uint32_t handle, uint32_t argument, std::string *problem)
{
    const char *what = "the ticks query through HOST_IMPORT_GLOBAL_TICKS";
    // The call total taken before the call picks out the calls made since then.
    uint32_t before = SimEngineCallTotal();
    Registers in = SentinelRegisters();
    in.ecx = handle;
    Registers out = CallThroughSlot(Address(HOST_IMPORT_GLOBAL_TICKS), in, {argument});
    CheckRegisters(problem, in, out, kKeptByCallee, what);
    std::vector<SimEngineCall> calls = SimEngineCalls(before);
    Check(problem, calls.size() == 1 && calls[0].function == SIM_ENGINE_GLOBAL_TICKS,
          "one call into SimEngine.dll, of GlobalTicksLeft, in %s; found %zu, the first of %s", what, calls.size(),
          calls.empty() ? "none" : SimEngineFunctionName(calls[0].function));
    // The call's registers are compared only when there is exactly one, as calls[0] may not exist
    // otherwise.
    if (calls.size() == 1)
        Check(problem, calls[0].ecx == in.ecx && calls[0].edx == in.edx && calls[0].argument == argument,
              "GlobalTicksLeft to get ECX %08X, EDX %08X, argument %08X, found %08X, %08X, %08X", in.ecx, in.edx,
              argument, calls[0].ecx, calls[0].edx, calls[0].argument);
    // The answer is copied under the lock, which is released before the check runs.
    uint32_t answered;
    {
        Locked lock;
        answered = TheQuery().lastAnswer;
    }
    Check(problem, out.eax == answered, "EAX %08X, the query's answer, after %s, found %08X", answered, what, out.eax);
    return reinterpret_cast<const uint8_t *>(out.eax);
}

std::string GlobalTicksFault()
{
    // The returned string is copied before the lock is released.
    Locked lock;
    return TheQuery().fault;
}

// Until the fault is cleared, a later one is not recorded, so a scenario that provokes one on
// purpose must clear it before expecting another.
void ClearGlobalTicksFault()
{
    Locked lock;
    TheQuery().fault.clear();
}

} // namespace sim
