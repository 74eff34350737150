#!/usr/bin/env bash
# Every test: the test bench's own checks first, then the native tests of the portable
# logic and a short run of each fuzzing harness, then the end-to-end tests of Quellin.dll
# in the host simulator under Wine, then the player package (scripts/package.sh) with its
# contents and its ini.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1

echo "== build (Quellin.dll, the host simulator, the bench checks)"
cmake --preset windows >/dev/null && cmake --build --preset windows -j2 || { echo "build of the windows preset failed"; exit 1; }

passed=0 failed=0
tally() {  # reads ctest's closing line "N% tests passed, F tests failed out of T"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  local f t
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  passed=$((passed + t - f)); failed=$((failed + f))
}
log=$(mktemp -d)

# The Wine tests share one wineserver and the session's own programs (services, desktop),
# which the first Wine program starts. Started by a test, they would keep that test's output
# open, and ctest would count the test as running until the last one beside it ends: start
# them here, apart from every test, and keep them between tests (the server stays for
# $linger s after its last program; exit status 2: one already runs for the prefix).
. scripts/wine-env.sh
linger=10 started_server=0
start_wineserver() {
  wineserver -p$linger </dev/null >/dev/null 2>&1 || return 0
  started_server=1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

echo "== the test bench: 32-bit Windows programs under Wine and our qemu"
start_wineserver
ctest --preset windows -L bench 2>&1 | tee "$log/bench"
if [ "${PIPESTATUS[0]}" != 0 ]; then
  echo
  echo "THE TEST BENCH IS BROKEN: 32-bit Windows programs do not run correctly on this machine,"
  echo "so no add-on test can be trusted. See the failed bench check above and scripts/setup.sh."
  exit 1
fi
tally "$log/bench"

echo "== native tests (GoogleTest, AddressSanitizer, UndefinedBehaviorSanitizer)"
if cmake --preset native >/dev/null && cmake --build --preset native -j2; then
  ctest --preset native 2>&1 | tee "$log/native" | tail -n 15
  tally "$log/native"
else
  echo "build of the native tests failed"; failed=$((failed + 1))
fi

echo "== fuzzing harnesses (libFuzzer, ASan, UBSan): a short run of each"
bash scripts/fuzz.sh 3 2>&1 | tee "$log/fuzz"
tally "$log/fuzz"

echo "== Quellin.dll in the host simulator"
start_wineserver  # the one of the bench may have ended during the native tests
ctest --preset windows -LE bench 2>&1 | tee "$log/sim"
tally "$log/sim"

echo "== the player package"
if bash scripts/package.sh >"$log/package" 2>&1 && python3 tests/package_check.py "$(tail -n 1 "$log/package")" build/windows; then
  passed=$((passed + 1))
else
  tail -n 20 "$log/package"; echo "the player package failed"; failed=$((failed + 1))
fi

# Ours ends by itself once no program uses it: wait for that (another run's tests may still
# use it, so never kill it).
if [ "$started_server" = 1 ]; then
  timeout $((linger + 20)) wineserver -w || echo "the wineserver is still in use by other Wine programs; it ends after them"
fi

rm -rf "$log"
echo
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
