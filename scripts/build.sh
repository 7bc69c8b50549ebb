#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [cmake options...]
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
# The compiler cache sees paths relative to the checkout, so that another
# clone of the repository (CI's) reuses what one build compiled; objects of
# the Qt library use a precompiled header, which the cache takes only with
# these sloppiness settings.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Options given are applied each time, so that a folder first configured
# without them (scripts/run.sh) gets them for the tests.
if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" --parallel "$(nproc)"
