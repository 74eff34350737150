#!/usr/bin/env bash
# quellin-check.exe as players get it: nothing but Windows system DLLs imported, and under
# Wine it reads a real linker's executable (the simulator's stand-in DOW2.exe, whose host
# section has no file data), a DLL and a missing file with the right lines and statuses.
# Usage: check_exe_test.sh quellin-check.exe DOW2-stand-in.exe Quellin.dll
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$1 stand_in=$2 dll=$3
failures=0
output=$(mktemp)
trap 'rm -f "$output"' EXIT
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

imports=$(i686-w64-mingw32-objdump -p "$check" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll " ] || fail "imports only kernel32.dll and msvcrt.dll, found: $imports"

expect() {  # expect STATUS LINE FILE
  local out status
  "$here/../../scripts/wine-run.sh" "$check" "$3" >"$output"
  status=$?
  out=$(tr -d '\r' <"$output")
  [ "$status" = "$1" ] || fail "status $1 for $3, found $status"
  grep -qxF -- "$2" <<<"$out" || { fail "the line '$2' for $3"; echo "$out"; }
}
expect 1 "  DOW2.exe differs at 00688620: no cooldown numbers" "$stand_in"
expect 1 "SITE_SET_PROGRESS           00688620 .host    00 00 00 00 00 00 00 00 00: DIFFERS, DOW2.exe 3.19 holds 51 F3 0F 10 05 98 DF 07 01" "$stand_in"
expect 2 "not a game executable: not a program: a DLL or an object that is not an executable image" "$dll"
expect 2 "cannot read the file" "$stand_in.missing"
# A folder named in another script than the console's.
wide=$(mktemp -d)/Игры
mkdir -p "$wide" && cp "$stand_in" "$wide/DOW2.exe"
expect 1 "  DOW2.exe differs at 00688620: no cooldown numbers" "$wide/DOW2.exe"
rm -rf "$(dirname "$wide")"
[ "$failures" = 0 ] && echo "passed: quellin-check.exe runs alone and reads what it is given"
[ "$failures" = 0 ]
