#!/usr/bin/env bash
# Sets up, builds and runs every test; then every test once more under
# AddressSanitizer and UBSan in a build folder of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-layers.sh"

export QT_QPA_PLATFORM=offscreen
"$root/scripts/build.sh" "$root/build" -DVRK_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)"

"$root/scripts/build.sh" "$root/build-asan" -DVRK_SANITIZE=ON -DVRK_WERROR=ON
export UBSAN_OPTIONS=print_stacktrace=1
ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$(nproc)" -L core
# The windows' system libraries (D-Bus, fontconfig) keep allocations to the
# end of the process: leaks are looked for in the core only. The web engine
# (Chromium inside QtWebEngineCore) frees some of its own objects through a
# base of another size, which the sized-delete check reports from within that
# library: that check stays on for the core.
ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$(nproc)" -L gui
