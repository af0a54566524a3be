#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test on all cores.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
# The sanitizer build of the layers below the windows.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVIRO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
status=0
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300 || status=1
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 300 || status=1
exit $status
