#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, id and sudo: what it installs,
# how it waits for another package manager's lock, and what it says when it cannot install.
# Usage: install_deps_test.sh <path of install-deps.sh>
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# The few real tools the script uses; nothing else of the system is on its PATH.
mkdir -p "$work/sys"
for tool in bash grep sleep mktemp rm cat env; do
  ln -s "$(command -v "$tool")" "$work/sys/$tool"
done

# stubs <with apt-get: 1/0> <with sudo: 1/0>
stubs() {
  rm -rf "$work/bin" && mkdir -p "$work/bin"
  cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
# The last argument is the package; STUB_MISSING lists those not installed.
for p in $STUB_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
STUB
  cat >"$work/bin/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
  if [ "$1" = 1 ]; then
    cat >"$work/bin/apt-get" <<'STUB'
#!/bin/bash
# Fails with apt's lock message for the first STUB_LOCKED calls, then succeeds.
n=$(( $(cat "$STUB_DIR/count" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$STUB_DIR/count"
if [ "$n" -le "$STUB_LOCKED" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
echo "${SUDO_MARK:-}apt-get $* [$DEBIAN_FRONTEND]" >>"$STUB_DIR/calls"
STUB
  fi
  if [ "$2" = 1 ]; then
    cat >"$work/bin/sudo" <<'STUB'
#!/bin/bash
SUDO_MARK="sudo " exec "$@"
STUB
  fi
  chmod +x "$work/bin"/*
}

# run <missing packages> <uid> <locked calls> [packages asked for]: runs the script; sets rc,
# out, err, calls.
run() {
  rm -f "$work/count" "$work/calls"
  rc=0
  env -i PATH="$work/bin:$work/sys" STUB_DIR="$work" STUB_MISSING="$1" STUB_UID="$2" STUB_LOCKED="$3" \
    TAVIRO_APT_LOCK_WAIT=2 TAVIRO_APT_LOCK_POLL=1 "$work/sys/bash" "$script" "${@:4}" >"$work/out" 2>"$work/err" || rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  calls=$(cat "$work/calls" 2>/dev/null || true)
}

check() {  # check <name> <condition...>
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    echo "FAILED: $name"
    echo "  exit $rc; stdout: $out"
    echo "  stderr: $err"
    echo "  apt-get calls: $calls"
  fi
}
has() { [[ "$1" == *"$2"* ]]; }
lines() { [ "$(printf '%s\n' "$1" | grep -c .)" -eq "$2" ]; }

stubs 1 1
run "" 0 0
check "nothing missing: no apt-get" eval '[ $rc -eq 0 ] && [ -z "$calls" ]'

run "pkg-config xdotool" 0 0
check "root installs only what is missing" eval '[ $rc -eq 0 ] &&
  has "$calls" "apt-get update -qq [noninteractive]" &&
  has "$calls" "apt-get install -y -qq --no-install-recommends pkg-config xdotool [noninteractive]" &&
  ! has "$calls" "sudo"'

run "dbus pkg-config" 0 0 fonts-liberation2 dbus
check "packages asked for are installed with the rest when missing" eval '[ $rc -eq 0 ] &&
  has "$calls" "apt-get install -y -qq --no-install-recommends pkg-config dbus [noninteractive]"'

run "" 0 0 fonts-liberation2 dbus
check "packages asked for that are present: no apt-get" eval '[ $rc -eq 0 ] && [ -z "$calls" ]'

run "pkg-config" 1000 0
check "not root: through sudo" eval '[ $rc -eq 0 ] && has "$calls" "sudo apt-get update" &&
  has "$calls" "sudo apt-get install -y -qq --no-install-recommends pkg-config"'

run "pkg-config" 0 2
check "a held lock is waited for, saying so" eval '[ $rc -eq 0 ] &&
  has "$err" "another apt or dpkg holds the package lock" &&
  has "$calls" "apt-get update" && has "$calls" "apt-get install"'

run "pkg-config" 0 99
check "a lock held too long ends with a reason" eval '[ $rc -ne 0 ] && has "$err" "gave up after 2s" &&
  [ -z "$calls" ]'

stubs 1 0
run "pkg-config libgtest-dev" 1000 0
check "not root without sudo: one line naming the packages" eval '[ $rc -ne 0 ] && lines "$err" 1 &&
  has "$err" "install these Debian packages by hand: pkg-config libgtest-dev" && [ -z "$calls" ]'

stubs 0 1
run "pkg-config" 0 0
check "no apt-get: one line naming the packages" eval '[ $rc -ne 0 ] && lines "$err" 1 &&
  has "$err" "apt-get is not available" && has "$err" "pkg-config" && ! has "$err" "command not found"'

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
