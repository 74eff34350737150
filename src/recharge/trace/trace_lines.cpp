/*
 * Decides what a trace line says and when it is due, keeping no state of its own: the caller owns
 * the places. The count from ReasonsText goes into TraceSignature, and TraceLineDue compares that
 * signature with the one in the place from ChooseTracePlace.
 */
#include "recharge/trace/trace_lines.h"

#include <cstring>

#include "startup/format_bounded.h"

int ReasonsText(const ReasonList &reasons, char *text, size_t size)
{
    if (reasons.count < 0) {
        FormatBounded(text, size, "-");
        return 0;
    }
    if (reasons.count == 0) {
        FormatBounded(text, size, "none");
        return 0;
    }
    text[0] = '\0';
    int written = 0;
    size_t length = 0;
    // At 69 characters a comma and eight hex digits still fit, making 78 and the terminator,
    // within the caller's 80 bytes.
    while (written < 16 && written < reasons.count && length <= 69) {
        FormatBounded(text + length, size - length, "%s%X", written ? "," : "",
                      static_cast<unsigned>(reasons.codes[written]));
        length = std::strlen(text);
        ++written;
    }
    return written;
}

uint32_t TraceSignature(const TraceSignatureInput &in, const ReasonList &reasons, int codesWritten)
{
    // Cut to whole hundredths so that tiny changes do not count: 0.421 and 0.427 both give 42.
    uint32_t hundredths = static_cast<uint32_t>(static_cast<int32_t>(100.0f * in.maxShare));
    // Ticks left enter only as above 0.5 or not, otherwise a running countdown would change the
    // signature at nearly every update. Overflow simply wraps.
    uint32_t signature = static_cast<uint32_t>(static_cast<unsigned char>(in.letter)) + 31u * in.ability +
                         7u * in.ownerKind + 1009u * hundredths + 101u * static_cast<uint32_t>(in.calls) + 5u +
                         3u * (in.enabled ? 1u : 0u) + 13u * in.owner + 17u * (in.ticksLeft > 0.5f ? 1u : 0u);
    for (int i = 0; i < codesWritten; ++i)
        signature = 31u * signature + reasons.codes[i];
    return signature + 7919u * in.picture;
}

int ChooseTracePlace(TracePlace places[4], void *widget, bool *isNew)
{
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (places[i].widget == widget)
            found = i;
    *isNew = found < 0;
    if (found >= 0)
        return found;
    // The strict comparison keeps the lowest index on a tie, so cleared places are filled from the
    // front.
    int oldest = 0;
    for (int i = 1; i < 4; ++i)
        if (places[i].lineMs < places[oldest].lineMs)
            oldest = i;
    places[oldest].widget = widget;
    // With signature 0 the new widget's first line is due at once for any nonzero signature, even
    // if the place's last line is recent.
    places[oldest].signature = 0;
    return oldest;
}

bool TraceLineDue(const TracePlace &place, uint32_t signature, uint32_t nowMs)
{
    return signature != place.signature || nowMs - place.lineMs > 1999;
}

int32_t GlobalTraceState(int32_t ticksLeft)
{
    return ticksLeft <= 0 ? 0 : ticksLeft <= 10 ? 1 : 2;
}
