#!/usr/bin/env bash
# Rewrites the golden pictures in tests/skin/golden/ from the current layouts, pictures and
# toolkit: builds the skin viewer and the window tests in BUILD_DIR, then runs the golden cases
# with TESSARON_UPDATE_GOLDENS=1. Look at every rewritten picture before committing it.
#
# Usage: tests/skin/update_goldens.sh [BUILD_DIR]     (default: build next to the sources)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target tessaron-skin-view tessaron_skin_window_tests
TESSARON_UPDATE_GOLDENS=1 "$build/tests/skin/tessaron_skin_window_tests" \
  --gtest_filter='Skin/WindowGoldens.*' --gtest_brief=1
git -C "$root" status --short -- tests/skin/golden
