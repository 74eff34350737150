#pragma once
#include <cstddef>
#include <cstdint>

// The ways the add-on redirects the host. Each returns 1 when the place now leads to the
// add-on, 0 when it was unreadable or did not hold what was expected, and -1 when it held
// what was expected but could not be changed. Nothing is changed unless 1 is returned, and
// none of them logs: the caller knows what the outcome means for its feature.

// An import slot of the host that holds a SimEngine.dll function or a sibling's hook;
// serialised with every add-on of the family. Returns 1 or 0.
int InstallImportHook(uint32_t slot, const void *hook, uint32_t *previous);

// A virtual-table slot that must hold exactly `expected`.
int InstallSlotHook(uint32_t slot, uint32_t expected, const void *hook, uint32_t *previous);
// A virtual-table slot holding `expected` or a sibling's hook outside the main executable.
int InstallChainedSlotHook(uint32_t slot, uint32_t expected, const void *hook, uint32_t *previous);

// A jump to `stub` over `count` (5 or more) expected code bytes; the displaced bytes run in
// a fresh trampoline of `trampolineSize` bytes that jumps back to site + count.
int InstallInlinePatch(uint32_t site, const uint8_t *expected, size_t count, const void *stub,
                       size_t trampolineSize, uint32_t *trampoline);
// A call at `site` to `expectedTarget` re-aimed at `stub`.
int InstallCallRedirect(uint32_t site, uint32_t expectedTarget, const void *stub);
