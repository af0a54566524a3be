#!/usr/bin/env bash
# run.sh in a copy of the tree whose set-up script, cmake, program and simulator are stand-ins:
# what it says, what it builds, and what reaches the user's terminal.
# Usage: run_sh_test.sh <path of run.sh>
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

tree="$work/tree"
mkdir -p "$tree/scripts" "$work/bin"
cp "$script" "$tree/run.sh"
cat >"$tree/scripts/install-deps.sh" <<'STUB'
#!/bin/bash
echo install >>"$STUB_DIR/calls"
STUB
# cmake: records its arguments; the build step leaves a program and a simulator that record
# how they were started and print what the real ones print.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
echo "cmake $*" >>"$STUB_DIR/calls"
if [ "$1" != --build ]; then
  echo "-- Configuring done (stand-in)"
else
  mkdir -p build/bin
  cat >build/bin/taviro-sim <<'SIM'
#!/bin/bash
while [ $# -gt 0 ]; do [ "$1" = --link ] && ln -s /dev/null "$2"; shift; done
echo "/dev/pts/99"
echo sim >>"$STUB_DIR/calls"
sleep 5
SIM
  cat >build/bin/taviro <<'PROG'
#!/bin/bash
echo "taviro XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-} TAVIRO_COM1=$TAVIRO_COM1" >>"$STUB_DIR/calls"
PROG
  chmod +x build/bin/taviro-sim build/bin/taviro
fi
STUB
chmod +x "$tree/run.sh" "$tree/scripts/install-deps.sh" "$work/bin/cmake"

# run <environment assignments...>: runs the copy; sets rc, out, err, calls, seconds.
run() {
  rm -rf "$work/calls" "$tree/build" "$tree/.demo"
  local start=$SECONDS
  rc=0
  (cd "$tree" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" STUB_DIR="$work" "$@" \
    bash ./run.sh >"$work/out" 2>"$work/err") || rc=$?
  seconds=$((SECONDS - start))
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  calls=$(cat "$work/calls" 2>/dev/null || true)
}
has() { grep -qF -- "$2" <<<"$1"; }
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    echo "FAIL: $name"
    echo "  rc=$rc calls: $calls"
    echo "  stdout: $out"
    echo "  stderr: $err"
  fi
}

run
check "no display: says so at once, installs and builds nothing" eval '[ $rc -ne 0 ] &&
  has "$err" "no display found" && [ -z "$calls" ] && [ ! -e "$tree/build" ] && [ $seconds -lt 5 ]'

run DISPLAY=:99
check "builds only the program and the simulator, saying what it does" eval '[ $rc -eq 0 ] &&
  has "$calls" "--target taviro taviro-sim" && has "$out" "Configuring..." &&
  has "$out" "Building the program..." && ! has "$out" "Configuring done"'
check "the simulator starts before the program, on the demo link" eval '
  [ "$(grep -n sim <<<"$calls" | head -1 | cut -d: -f1)" -lt "$(grep -n ^taviro <<<"$calls" | cut -d: -f1)" ] &&
  has "$calls" "TAVIRO_COM1=$tree/.demo/ttySIM"'
check "the terminal keeps to what a user needs" eval '! has "$out" "/dev/pts/99" &&
  has "$calls" "XDG_RUNTIME_DIR=$tree/.demo/runtime" &&
  [ "$(stat -c %a "$tree/.demo/runtime")" = 700 ]'

run DISPLAY=:99 XDG_RUNTIME_DIR=/run/user/4242
check "a session's own runtime folder is kept" eval 'has "$calls" "XDG_RUNTIME_DIR=/run/user/4242"'

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
