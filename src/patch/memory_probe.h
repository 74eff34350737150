#pragma once
#include <cstddef>
#include <cstdint>

// Soft probes of the own process's memory: nothing here faults, and nothing here touches a
// page before the memory manager calls it committed, readable and no guard page.
bool IsReadable(const void *address, size_t size);
// Readable up to its terminator or maxChars characters, whichever comes first.
bool IsReadableWideString(const wchar_t *text, size_t maxChars);
// Committed memory whose protection has an execute right (any of the bits 0xF0).
bool IsCommittedExecutable(const void *address);
