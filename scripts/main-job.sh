#!/usr/bin/env bash
# The main job: builds Quellin.dll and runs it in the simulated game, showing what it
# publishes, what the HUD shows and what it logs. With --trace the add-on runs with
# [Quellin] Trace=1 and its Quellin.log explains every button's decision.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
build=$root/build/windows
scenario=demo
[ "${1:-}" = --trace ] && scenario=demo:trace
exec tests/sim/run-scenario.sh "$build/tests/sim/DOW2.exe" "$scenario" "$build/main-job" \
  "$build/src/Quellin.dll" "$build/src/Quellin.map"
