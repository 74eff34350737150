# Sourced by the project's scripts: where the test bench keeps its Wine prefix.
export QUELLIN_CACHE=${QUELLIN_CACHE:-/var/cache/quellin-bench}
export WINEPREFIX=$QUELLIN_CACHE/wineprefix
export WINEDEBUG=-all
