#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against the instrument simulator.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Its own options on every run, whatever ./test.sh left in the build folder: no benchmarks, no
# sanitizers, and a compiler warning does not stop the program from being built.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVIRO_BENCH=OFF -DTAVIRO_SANITIZE=OFF -DTAVIRO_WERROR=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY is not set); start it from a desktop session." >&2
  exit 1
fi

# The demo keeps its own data folder, so a simulated baseline never becomes a real one.
demo_home="$PWD/.demo"
mkdir -p "$demo_home"
link="$demo_home/ttySIM"
rm -f "$link"  # a link left by an earlier run must not be taken for the new one
build/bin/taviro-sim --link "$link" --sample bands --log "$demo_home/sim.log" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

TAVIRO_HOME="$demo_home" TAVIRO_COM1="$link" build/bin/taviro
