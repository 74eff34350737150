#!/usr/bin/env bash
# The main job: builds Quellin.dll and runs it in the simulated game, showing what it
# publishes, what the HUD shows (the buttons' numbers, the match clock) and what it logs, and
# writes a picture of the HUD, build/windows/main-job/hud.svg.
#   --trace                              the add-on runs with [Quellin] Trace=1
#   --soon N                             the add-on runs with [Quellin] SoonSeconds=N (1 to 60):
#                                        the last N seconds in the soon colour, marked "(soon)"
#   --tenths N                           with [Quellin] TenthsSeconds=N (1 to 10): the last N
#                                        seconds in tenths
#   --soon-size N                        with [Quellin] SoonSize=N (12 to 40): the digit size of
#                                        the last seconds (--soon), marked "(size N)"
#   --clock top|under|left|menu|minimap  where the clock is asked for (default top)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cases=() place=top
while [ $# -gt 0 ]; do
  case $1 in
    --trace) cases+=(trace) ;;
    --soon)
      case ${2:-} in
        [1-9]|[1-5][0-9]|60) cases+=("soon=$2") ;;
        *) echo "--soon takes a number of seconds from 1 to 60, not '${2:-}'" >&2; exit 2 ;;
      esac
      shift ;;
    --tenths)
      case ${2:-} in
        [1-9]|10) cases+=("tenths=$2") ;;
        *) echo "--tenths takes a number of seconds from 1 to 10, not '${2:-}'" >&2; exit 2 ;;
      esac
      shift ;;
    --soon-size)
      case ${2:-} in
        1[2-9]|[23][0-9]|40) cases+=("soon-size=$2") ;;
        *) echo "--soon-size takes a digit size from 12 to 40, not '${2:-}'" >&2; exit 2 ;;
      esac
      shift ;;
    --clock) place=${2:-}; shift ;;
    *) echo "usage: $0 [--trace] [--soon N] [--tenths N] [--soon-size N] [--clock top|under|left|menu|minimap]" >&2
       exit 2 ;;
  esac
  shift
done
case $place in
  top|under|left|menu|minimap) ;;
  *) echo "--clock takes top, under, left, menu or minimap, not '$place'" >&2; exit 2 ;;
esac
cases+=("clock=$place")
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
build=$root/build/windows
exec tests/sim/run-scenario.sh "$build/tests/sim/DOW2.exe" "demo:$(IFS=,; echo "${cases[*]}")" "$build/main-job" \
  "$build/src/Quellin.dll" "$build/src/Quellin.map"
