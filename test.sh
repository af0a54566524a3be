#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test on all cores: the program, its
# tests and the benchmarks with warnings as errors, then the whole of it again under the address,
# leak and undefined-behaviour sanitizers. Every option it relies on is passed on every run, so a
# build folder left by ./run.sh cannot switch one off.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVIRO_WERROR=ON -DTAVIRO_BENCH=ON -DTAVIRO_SANITIZE=OFF >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTAVIRO_WERROR=ON -DTAVIRO_BENCH=OFF -DTAVIRO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

export QT_QPA_PLATFORM=offscreen
# Leaks are looked for; the suppressions name only libraries of others (ctest sets the same).
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300 || status=1
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 300 || status=1
exit $status
