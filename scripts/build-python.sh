#!/usr/bin/env bash
# Builds Python 3.13 into /usr/local, for a Debian release that has no python3.13 package (Debian
# 12): from the upstream source that Debian 13's python3.13 source package carries, fetched with
# apt from the archive this machine's apt reads Debian from. Run once by scripts/bootstrap.sh;
# takes two to five minutes, most of it the compiler.
set -euo pipefail

log() { printf 'bootstrap: %s\n' "$*" >&2; }
started=$(date +%s)

mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 2>/dev/null | awk '$1 == "Debian" { print $2; exit }')
mirror=${mirror:-http://deb.debian.org/debian/}
sources=/etc/apt/sources.list.d/tollvane-python-source.sources
work=/usr/local/src/tollvane-python3.13
trap 'rm -f "$sources"' EXIT

log "no Python 3.13 on this machine and none among its Debian packages: building it from Debian 13's python3.13 source package into /usr/local (a few minutes, once)"
log "installing the build's Debian packages"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq build-essential dpkg-dev xz-utils \
    libssl-dev zlib1g-dev libffi-dev libbz2-dev liblzma-dev libsqlite3-dev libreadline-dev \
    libncurses-dev uuid-dev libgdbm-dev >/dev/null

cat >"$sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt-get -o DPkg::Lock::Timeout=600 update -qq
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# apt drops its privileges to _apt for downloads.
chown _apt "$work" 2>/dev/null || true
log "fetching the python3.13 source package from $mirror"
apt-get source -qq --download-only python3.13
tar -xf "$(ls python3.13_*.orig.tar.* | grep -v '\.asc$')"
cd Python-3.13*/
log "configuring and compiling $(basename "$PWD") ($(nproc) jobs)"
./configure -q --prefix=/usr/local --enable-shared --with-ensurepip=install LDFLAGS=-Wl,-rpath,/usr/local/lib >/dev/null
make -s -j"$(nproc)" >/dev/null 2>&1
make -s altinstall >/dev/null 2>&1
rm -f "$sources"
apt-get -o DPkg::Lock::Timeout=600 update -qq
cd / && rm -rf "$work"
/usr/local/bin/python3.13 -c 'import ssl, sqlite3, venv, ensurepip, ctypes'
log "Python $(/usr/local/bin/python3.13 -c 'import sys; print(sys.version.split()[0])') built into /usr/local in $(( $(date +%s) - started )) s"
