#!/usr/bin/env bash
# wine_emulator.sh PROGRAM.exe [ARGS...]: runs a Windows program of a cross build under Wine for
# CTest (the cross builds' CMAKE_CROSSCOMPILING_EMULATOR, cmake/windows.cmake). The prefix,
# its architecture and the display come from the environment (WINEPREFIX, WINEARCH, DISPLAY), as
# scripts/test-wine sets them up; the program runs in its own folder, and its output and exit code
# are passed on.
set -uo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ]; then
  echo "wine_emulator.sh: WINEPREFIX names no prefix; run the Windows tests through" \
    "scripts/test-wine" >&2
  exit 1
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
log=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$log"' EXIT
# Into a file, not a pipe: Wine's own processes that a program starts (the desktop process,
# services) inherit its output and would hold CTest's pipe open after the program ended.
status=0
(cd "$(dirname "$program")" && exec wine "$program" "$@") >"$log" 2>&1 </dev/null || status=$?
cat "$log"
exit "$status"
