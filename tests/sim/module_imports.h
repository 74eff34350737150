// A loaded module's own import slots, pointed elsewhere: for benchmarks that count what the
// module calls.
#pragma once

#include <windows.h>

namespace sim {

// Points every import slot of `module` for a function called `name` (of any DLL) at
// `replacement`; returns the number of slots changed.
int RedirectImport(HMODULE module, const char *name, void *replacement);

} // namespace sim
