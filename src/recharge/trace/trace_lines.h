#pragma once
#include <cstddef>
#include <cstdint>

#include "recharge/buttons/button_slots.h"
#include "recharge/tracking/update_watch.h"

// The pieces of the recharge trace that decide what is written and when.

// "-" for an unreported list, "none" for an empty one, else the codes as "D,E,3" (at most
// 16 codes, appended while the text is at most 69 characters). Returns how many codes it wrote.
int ReasonsText(const ReasonList &reasons, char *text, size_t size);

// A summary of everything a button's trace line says, to tell a changed line from a repeat.
struct TraceSignatureInput {
    char letter;
    uint32_t ability, ownerKind, owner;
    float maxShare;
    int32_t calls;
    bool enabled;
    float ticksLeft;
    uint8_t picture;
};
uint32_t TraceSignature(const TraceSignatureInput &in, const ReasonList &reasons, int codesWritten);

struct TracePlace {
    void *widget;
    uint32_t signature;
    uint32_t lineMs;
};

// The place of this widget (the last if several), else the one whose line is oldest, taken
// over for it; `isNew` says which.
int ChooseTracePlace(TracePlace places[4], void *widget, bool *isNew);
// Whether the button's line is due: its state changed, or two seconds passed.
bool TraceLineDue(const TracePlace &place, uint32_t signature, uint32_t nowMs);

// The state a global button's trace line reports: 0 no ticks left, 1 ten or fewer, 2 more.
int32_t GlobalTraceState(int32_t ticksLeft);
