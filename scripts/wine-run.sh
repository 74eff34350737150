#!/usr/bin/env bash
# Runs one 32-bit Windows program of the project in the test bench's Wine prefix.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
exec wine "$@"
