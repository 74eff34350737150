#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build Quellin and to run 32-bit Windows programs:
# packages, our fixed qemu i386 emulator (built once into the cache folder), its
# binfmt_misc entry, and a Wine prefix. Safe to run again: a ready machine takes seconds.
#
# Cache folder: $QUELLIN_CACHE, default /var/cache/quellin-bench.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${QUELLIN_CACHE:-/var/cache/quellin-bench}
qemu_version=10.0.2
qemu_suite=bookworm-backports
qemu_bin=$cache/bin/qemu-i386-quellin
binfmt_name=qemu-i386
binfmt_dir=/proc/sys/fs/binfmt_misc
started=$(date +%s)

current_step=""
step() { current_step=$1; echo "setup: $1"; }
fail() { echo "setup: FAILED at step '$current_step': $*" >&2; exit 1; }
trap 'fail "command \"$BASH_COMMAND\" exited with $?"' ERR

[ "$(id -u)" = 0 ] || { current_step="checking the user"; fail "run as root (it installs packages and registers binfmt_misc)"; }
grep -q '^12' /etc/debian_version 2>/dev/null || echo "setup: warning: written for Debian 12, this is $(cat /etc/debian_version 2>/dev/null || echo unknown)"

packages=(
  g++-mingw-w64-i686 wine wine32:i386 wine64
  cmake g++ make libgtest-dev libgmock-dev valgrind python3 xz-utils
  ninja-build pkg-config libglib2.0-dev libpcre2-dev flex bison python3-venv
  clang libclang-rt-14-dev llvm-14  # the fuzzing harnesses: libFuzzer's runtime, the symbolizer
)
backports_packages=(meson python3-pycotap)

# bookworm-backports: meson and python3-pycotap for the build, and the deb-src entry that
# `apt-get source` fetches qemu's tarball through. True when the entry was added now.
backports_sources() {
  local sources=/etc/apt/sources.list.d/quellin-backports.sources
  [ -f "$sources" ] && return 1
  cat > "$sources" <<EOF
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: $qemu_suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
}

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
  for p in "${backports_packages[@]}"; do
    dpkg-query -W -f='${Version}\n' "$p" 2>/dev/null | grep -q 'bpo12' || echo "$p"
  done
}

step "packages"
missing=$(missing_packages)
if [ -n "$missing" ]; then
  echo "setup:   installing: $(echo $missing | tr '\n' ' ')"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  backports_sources || true
  apt-get update -q >/dev/null || fail "apt-get update failed: is Debian's package archive reachable?"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${packages[@]}" >/dev/null \
    || fail "apt-get install of the toolchain, Wine and build packages failed"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -t "$qemu_suite" "${backports_packages[@]}" >/dev/null \
    || fail "apt-get install of meson and python3-pycotap from $qemu_suite failed"
else
  echo "setup:   all present"
fi

step "qemu $qemu_version i386 emulator with our fixes"
fixes=$here/qemu/apply-fixes.py
stamp=$cache/bin/qemu-i386-quellin.stamp
want_stamp="qemu $qemu_version fixes $(sha256sum "$fixes" | cut -d' ' -f1)"
rebuilt=0
if [ -x "$qemu_bin" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want_stamp" ]; then
  echo "setup:   built already: $qemu_bin"
else
  mkdir -p "$cache/src" "$cache/bin"
  tarball=$cache/src/qemu_$qemu_version+ds.orig.tar.xz
  if [ ! -f "$tarball" ]; then
    echo "setup:   fetching the qemu source of $qemu_suite"
    if backports_sources; then
      apt-get update -q >/dev/null || fail "apt-get update failed: is Debian's package archive reachable?"
    fi
    # Only the upstream tarball is needed; apt-get may report the rest of the source package missing.
    (cd "$cache/src" && apt-get source --download-only "qemu/$qemu_suite" >/dev/null 2>&1) || true
    [ -f "$tarball" ] || fail "apt-get source did not deliver $(basename "$tarball") (is the deb-src entry for $qemu_suite there?)"
  fi
  tree=$cache/src/qemu-$qemu_version
  rm -rf "$tree"
  echo "setup:   unpacking"
  tar -C "$cache/src" -xf "$tarball"
  python3 "$fixes" "$tree"
  echo "setup:   configuring and building (about 2 minutes on 2 cores; log in $cache/src/build.log)"
  mkdir -p "$tree/build"
  (cd "$tree/build" && ../configure --target-list=i386-linux-user --disable-system --disable-tools \
      --disable-docs --disable-install-blobs --without-default-features --static --disable-werror \
      --python=/usr/bin/python3 && make -j"$(nproc)" qemu-i386) > "$cache/src/build.log" 2>&1 \
    || fail "qemu build failed, see the end of $cache/src/build.log"
  install -m 755 "$tree/build/qemu-i386" "$qemu_bin"
  echo "$want_stamp" > "$stamp"
  rm -rf "$tree"
  rebuilt=1
fi

step "binfmt_misc entry for i386 programs"
if [ ! -e "$binfmt_dir/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt_dir" || fail "cannot mount binfmt_misc on $binfmt_dir"
fi
entry=$binfmt_dir/$binfmt_name
if [ "$rebuilt" = 0 ] && [ -f "$entry" ] && grep -qx enabled "$entry" \
   && grep -qx "interpreter $qemu_bin" "$entry" && grep -q '^flags: .*F' "$entry"; then
  echo "setup:   registered already"
else
  # With flag F the kernel keeps the interpreter open, so a rebuilt file needs a new entry.
  [ -f "$entry" ] && echo -1 > "$entry"
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$binfmt_name:M::$magic:$mask:$qemu_bin:F" > "$binfmt_dir/register" \
    || fail "the kernel refused the binfmt_misc entry"
  echo "setup:   registered $qemu_bin"
fi

step "Wine prefix"
export WINEPREFIX=$cache/wineprefix WINEDEBUG=-all
if [ -f "$WINEPREFIX/system.reg" ]; then
  echo "setup:   ready: $WINEPREFIX"
else
  echo "setup:   creating $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || fail "wineboot could not create the prefix"
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot finished but $WINEPREFIX/system.reg is missing"
fi

echo "setup: ready in $(( $(date +%s) - started )) s"
