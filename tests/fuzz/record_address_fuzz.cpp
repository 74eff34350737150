// The value of the core variable "DOW2_OVCORE_<pid>" as any add-on of the process may have
// set it: at most 23 characters of anything, to the address of the record it names.
#include <cstdio>

#include "core/record_address.h"
#include "fuzz_input.h"
#include "strtoul32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    uint32_t published = in.Word();
    char own[16];
    std::snprintf(own, sizeof own, "%08lX", static_cast<unsigned long>(published));
    FUZZ_CHECK(RecordAddressFromText(own) == published);

    char value[24];  // the buffer the variable is read into
    in.Text(value, sizeof value);
    FUZZ_CHECK(!LeadsWithAscii(value) || RecordAddressFromText(value) == HexAs32BitStrtoul(value));
    return 0;
}
