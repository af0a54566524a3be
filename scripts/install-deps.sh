#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and those named as its
# arguments (CI adds a desktop's); skips those present. Needs apt-get, and root or sudo; otherwise
# it names the packages to install by hand.
set -euo pipefail

# Judged on a clean Debian 12 root: pkg-config, zlib1g-dev (libxlsxwriter's pkg-config file links
# -lz) and xauth (xvfb-run needs it) come with none of the others.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite qt6-serialport-dev
  libxlsxwriter-dev zlib1g-dev
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  poppler-utils python3-openpyxl xvfb xauth xdotool
  "$@"
)
# How long to wait for another apt or dpkg (a machine's first boot runs one), and how often to look.
lock_wait=${TAVIRO_APT_LOCK_WAIT:-300}
lock_poll=${TAVIRO_APT_LOCK_POLL:-10}

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
else
  missing=("${packages[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0

by_hand() {
  echo "install-deps.sh: $1; install these Debian packages by hand: ${missing[*]}" >&2
  exit 1
}

command -v apt-get >/dev/null 2>&1 || by_hand "apt-get is not available"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || by_hand "not running as root and sudo is not available"
  as_root=(sudo)
fi

# apt-get as root. While another apt or dpkg holds its lock, waits and tries again (apt-get update
# does not wait on the lock by itself, whatever DPkg::Lock::Timeout says).
apt_get() {
  local err waited=0 rc locked
  err=$(mktemp)
  while :; do
    rc=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get "$@" 2>"$err" || rc=$?
    locked=0
    [ "$rc" -ne 0 ] && grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$err" &&
      locked=1
    if [ "$locked" -eq 1 ] && [ "$waited" -lt "$lock_wait" ]; then
      echo "install-deps.sh: another apt or dpkg holds the package lock; trying again in ${lock_poll}s" \
        "(waited ${waited}s of ${lock_wait}s)" >&2
      sleep "$lock_poll"
      waited=$((waited + lock_poll))
      continue
    fi
    cat "$err" >&2
    rm -f "$err"
    [ "$locked" -eq 1 ] &&
      echo "install-deps.sh: gave up after ${waited}s: another apt or dpkg still holds the package lock" >&2
    return "$rc"
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
