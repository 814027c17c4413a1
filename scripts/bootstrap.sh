#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian 12 or 13 machine: the Debian packages of
# scripts/debian-packages.txt (and of the release's own list), a Python 3.13 interpreter and the
# project's virtual environment.
# Does nothing when all of it is already there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
venv="$root/.venv"
packages_file="${1:-$root/scripts/debian-packages.txt}"

log() { printf 'bootstrap: %s\n' "$*" >&2; }

# What changes the system (apt, the locales, a Python in /usr/local) runs as root: as it is for
# root, through sudo for another user. Without sudo, another user is told what is missing and
# the command that root runs for it, and the bootstrap stops.
if [ "$(id -u)" = 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    as_root=(needs_root)
fi
needs_root() {
    log "not root, and no sudo to become root: ask root to run"
    printf '    %s\n' "$*" >&2
    log "and then run this again"
    exit 1
}
as_root() { "${as_root[@]}" "$@"; }

apt_updated=0
apt_update() {
    if [ "$apt_updated" = 0 ]; then
        log "apt-get update"
        as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
        apt_updated=1
    fi
}
apt_install() {
    if [ "${as_root[0]:-}" = needs_root ]; then
        log "missing Debian packages: $*"
        needs_root "apt-get update && apt-get install $*"
    fi
    apt_update
    log "installing $*"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@" >/dev/null
}

missing_debs() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$pkg"
    done
}

# 1. Debian packages, and with the default list those that only this Debian release gets
# (scripts/debian-packages-CODENAME.txt, where there is one).
package_files=("$packages_file")
release=$( (. /etc/os-release && echo "${VERSION_CODENAME:-}") 2>/dev/null || true)
if [ $# -eq 0 ] && [ -n "$release" ] && [ -f "$root/scripts/debian-packages-$release.txt" ]; then
    package_files+=("$root/scripts/debian-packages-$release.txt")
fi
mapfile -t wanted < <(grep -hvE '^\s*(#|$)' "${package_files[@]}")
mapfile -t missing < <(missing_debs "${wanted[@]}")
[ "${#missing[@]}" -eq 0 ] || apt_install "${missing[@]}"

# 2. The locales the desktop tests run a German user's session in (LANG=de_DE.UTF-8), so that
# the C library takes them too, as on that user's machine.
for wanted_locale in de_DE.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qix "${wanted_locale%%.*}.utf-\?8"; then
        log "generating the locale $wanted_locale"
        if [ "${as_root[0]:-}" = needs_root ]; then
            needs_root "echo '$wanted_locale UTF-8' >> /etc/locale.gen && locale-gen"
        fi
        as_root touch /etc/locale.gen
        as_root sed -i "s/^# *\($wanted_locale UTF-8\)$/\1/" /etc/locale.gen
        grep -qx "$wanted_locale UTF-8" /etc/locale.gen || echo "$wanted_locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
done

# 3. Python 3.13: pyenv's or one in /usr/local (Debian 12), or Debian's own (Debian 13); on a
# Debian 12 without either, scripts/build-python.sh builds one into /usr/local. The pyenv shim
# may not resolve, so look at the installed versions directly.
find_python() {
    local pyenv_root candidate
    pyenv_root=$( (pyenv root 2>/dev/null) || echo "${PYENV_ROOT:-$HOME/.pyenv}")
    for candidate in $(ls -d "$pyenv_root"/versions/3.13*/bin/python3.13 2>/dev/null | sort -V -r) \
                     /usr/bin/python3.13 /usr/local/bin/python3.13; do
        if [ -x "$candidate" ] && "$candidate" -c 'import sys, venv, ensurepip; assert sys.version_info[:2] == (3, 13)' 2>/dev/null \
           && [ -f "$("$candidate" -c 'import sysconfig; print(sysconfig.get_path("include"))')/Python.h" ]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

if [ -x "$venv/bin/python" ] && "$venv/bin/python" -c 'import sys; assert sys.version_info[:2] == (3, 13)' 2>/dev/null; then
    python="$venv/bin/python"
else
    if ! base_python=$(find_python); then
        # Debian 13 has it as packages; Debian 12 has none, and gets one built from source.
        if [ "${as_root[0]:-}" != needs_root ]; then
            apt_update
        fi
        if apt-cache show python3.13-venv >/dev/null 2>&1; then
            apt_install python3.13 python3.13-dev python3.13-venv
        elif [ "${as_root[0]:-}" = needs_root ]; then
            log "no Python 3.13, and none among this release's Debian packages"
            needs_root "$root/scripts/build-python.sh"
        else
            as_root "$root/scripts/build-python.sh"
        fi
        base_python=$(find_python) || { log "no usable Python 3.13 found"; exit 1; }
    fi
    log "creating $venv with $base_python"
    rm -rf "$venv"
    "$base_python" -m venv "$venv"
    python="$venv/bin/python"
fi

# 4. Pinned Python packages, reinstalled only when requirements.txt changed.
stamp="$venv/.requirements"
if ! cmp -s "$root/requirements.txt" "$stamp"; then
    log "installing Python packages from requirements.txt"
    "$python" -m pip install -q --disable-pip-version-check -r "$root/requirements.txt"
    cp "$root/requirements.txt" "$stamp"
fi
