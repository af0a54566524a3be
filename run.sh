#!/usr/bin/env bash
# Installs what is missing, builds the program and the simulator, and starts the program against
# the instrument simulator.
set -euo pipefail
cd "$(dirname "$0")"

# Nothing to show the program on: say so before installing or building anything.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY is not set); start it from a desktop session." >&2
  exit 1
fi

./scripts/install-deps.sh
# Its own options on every run, whatever ./test.sh left in the build folder: no benchmarks, no
# sanitizers, and a compiler warning does not stop the program from being built.
echo "Configuring..."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVIRO_BENCH=OFF -DTAVIRO_SANITIZE=OFF -DTAVIRO_WERROR=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
echo "Building the program..."
cmake --build build -j "$(nproc)" --target taviro taviro-sim

# The demo keeps its own data folder, so a simulated baseline never becomes a real one.
demo_home="$PWD/.demo"
mkdir -p "$demo_home"
link="$demo_home/ttySIM"
rm -f "$link"  # a link left by an earlier run must not be taken for the new one
# The simulator names its pseudo-terminal on standard output; the user needs only the link.
build/bin/taviro-sim --link "$link" --sample bands --log "$demo_home/sim.log" >/dev/null &
sim_pid=$!
trap 'rm -f "$log"; kill "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

# Outside a desktop session's login (ssh -X, a bare X server) no runtime folder is set, and Qt
# warns about it at every start; a private one of our own keeps the terminal quiet.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$demo_home/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

echo "Starting the program (simulated instrument on COM1)..."
TAVIRO_HOME="$demo_home" TAVIRO_COM1="$link" build/bin/taviro
