#!/usr/bin/env bash
# Prints the recharge numbers' performance figures (a benchmark, not a test):
# - instructions of one ability button decision, track table empty and full, under callgrind;
# - movie commands per button update and per second of game time, and heap allocations on
#   the hooked paths, from a steady simulated HUD in Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target decision_bench >/dev/null
echo "== one ability button decision (instructions, callgrind)"
for full in 0 1; do
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=DecideButtonOnce \
    build/native/tests/benchmark/decision_bench "$full" 2>&1 | grep -E '^decision|Collected' \
    | sed -E 's/^==[0-9]+== Collected : /  instructions: /'
  rm -f "$out"
done
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 >/dev/null
build=$root/build/windows
echo "== a steady simulated HUD (Wine)"
tests/sim/run-scenario.sh "$build/tests/sim/DOW2.exe" benchmark_hud "$build/benchmark" \
  "$build/src/Quellin.dll" "$build/src/Quellin.map"
