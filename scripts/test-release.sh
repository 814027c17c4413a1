#!/usr/bin/env bash
# Runs `make test` (or the make targets given after the release) on another Debian release: in a
# Debian root of that release, made with debootstrap from the archive this machine's apt uses and
# kept between runs, on a clone of this repository's committed HEAD.
#
#   scripts/test-release.sh RELEASE [TARGET...]      RELEASE: bookworm (12), trixie (13) or sid
#
# The root lives in $TOLLVANE_RELEASE_CACHE/roots/RELEASE (default /var/cache/tollvane-release);
# delete it to start from nothing. Needs root (debootstrap, chroot, mounts). Everything is mounted
# in a mount namespace of this script's own, so the mounts end with it, however it ends.
set -euo pipefail

release=${1:?usage: scripts/test-release.sh RELEASE [TARGET...]}
shift
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(test)

repo=$(cd "$(dirname "$0")/.." && pwd)
# The repository's own folder, which a worktree's .git file only points at: the root clones from it.
git_dir=$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)
cache=${TOLLVANE_RELEASE_CACHE:-/var/cache/tollvane-release}
root=$cache/roots/$release
# Raised whenever what a root is made with changes, so that older roots are made again. (2: the
# Debian 12 root no longer has a Python 3.13 built into it; the project's bootstrap builds one.)
root_version=2

log() { printf 'test-release %s: %s\n' "$release" "$*" >&2; }
die() { log "$*"; exit 1; }
elapsed() { echo "$(( $(date +%s) - $1 )) s"; }

case $release in
bookworm | trixie | sid) ;;
*) die "unknown release '$release' (bookworm, trixie or sid)" ;;
esac
[ "$(id -u)" = 0 ] || die "needs root: debootstrap, chroot and mounts"

# The archive this machine's apt reads Debian from, and its security archive.
apt_repo() {
    apt-get indextargets --format '$(LABEL) $(REPO_URI)' 2>/dev/null | awk -v label="$1" '$1 == label { print $2; exit }'
}
mirror=$(apt_repo Debian)
security=$(apt_repo Debian-Security)
mirror=${mirror:-http://deb.debian.org/debian/}
security=${security:-http://deb.debian.org/debian-security/}

host_apt_install() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' && return 0
    log "installing $1 on this machine"
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$1" >/dev/null
}

mkdir -p "$cache/roots"
exec 9>"$cache/roots/$release.lock"
flock 9

# Runs a command in the root as root, with /proc, /sys, /dev, the repository's git folder
# (read-only at /mnt/source) and the folder beside the checkout that the tests read shared data
# from (read-only at /root/tollvane/shared), all in a private mount namespace.
in_root() {
    unshare --mount --propagation private --fork -- bash -s "$root" "$repo" "$git_dir" "$@" <<'EOF'
set -euo pipefail
root=$1 repo=$2 git_dir=$3
shift 3
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mkdir -p "$root/mnt/source" "$root/root/tollvane/shared"
mount --bind -o ro "$git_dir" "$root/mnt/source"
if [ -d "$repo/../shared" ]; then
    mount --bind -o ro "$repo/../shared" "$root/root/tollvane/shared"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# pip's settings of this machine (registry, certificates, constraints) and CI's marker.
mapfile -t passed < <(env | grep -E '^(PIP_[A-Z_]*|CI)=' || true)
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${passed[@]}" bash -euo pipefail -c "$*"
EOF
}

make_root() {
    local started tmp=$root.tmp
    started=$(date +%s)
    host_apt_install debootstrap
    rm -rf "$root" "$tmp"
    log "debootstrap from $mirror"
    debootstrap --variant=minbase --include=ca-certificates,git,make "$release" "$tmp" "$mirror" \
        >"$cache/roots/$release.debootstrap.log" 2>&1 ||
        die "debootstrap failed; see $cache/roots/$release.debootstrap.log"
    rm -f "$tmp/etc/apt/sources.list"
    if [ "$release" = sid ]; then
        # sid has neither updates nor a security archive.
        cat >"$tmp/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    else
        cat >"$tmp/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    # What this machine adds to reach the registries: its own CA certificates, apt settings
    # that no package installed, and pip's configuration files.
    cp -a /usr/local/share/ca-certificates/. "$tmp/usr/local/share/ca-certificates/" 2>/dev/null || true
    local conf
    for conf in /etc/apt/apt.conf.d/*; do
        [ -f "$conf" ] && ! dpkg -S "$conf" >/dev/null 2>&1 && cp "$conf" "$tmp/etc/apt/apt.conf.d/"
    done
    for conf in /etc/pip.conf /etc/xdg/pip /root/.config/pip /root/.pip; do
        if [ -e "$conf" ]; then
            mkdir -p "$tmp$(dirname "$conf")"
            cp -a "$conf" "$tmp$(dirname "$conf")/"
        fi
    done
    mv "$tmp" "$root"
    allow_expired_index
    in_root 'update-ca-certificates >/dev/null 2>&1; apt-get update -qq'
    echo "$root_version" >"$root/.tollvane-root"
    log "root made in $(elapsed "$started")"
}

# A mirror or cache may serve sid's index after its Valid-Until date, which apt then refuses as
# expired; for sid, a moving target, the root's apt accepts it (debootstrap checks the signature,
# not the date).
allow_expired_index() {
    [ "$release" = sid ] || return 0
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99tollvane-valid-until"
}

started=$(date +%s)
if [ "$release" = sid ]; then
    log "apt in this root accepts an expired index of sid (Acquire::Check-Valid-Until=false)"
fi
if [ "$(cat "$root/.tollvane-root" 2>/dev/null)" != "$root_version" ]; then
    make_root
else
    log "reusing the root in $root"
    allow_expired_index
fi

# The committed HEAD, as a CI clone has it. The clone, its virtual environment and its build
# folders stay in the root, so that a second run builds only what changed.
head=$(git -C "$repo" rev-parse HEAD)
log "testing $head: make ${targets[*]}"
in_root "
    git config --global --add safe.directory /mnt/source
    if [ ! -d /root/tollvane/main/.git ]; then
        git clone -q /mnt/source /root/tollvane/main
    fi
    cd /root/tollvane/main
    git fetch -q /mnt/source $head
    git checkout -q -f --detach $head
    git clean -q -ffdx -e /.venv -e /build -e /build-asan -e /build-fuzz
    . /etc/os-release && echo \"Debian \${VERSION_ID:-\$(cat /etc/debian_version)} (\$VERSION_CODENAME)\"
    make ${targets[*]}
"
log "done in $(elapsed "$started")"
