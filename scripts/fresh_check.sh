#!/usr/bin/env bash
# A new user's first steps on a fresh Debian 12, checked as root in chroots:
#   1. a minimal Debian 12 root (debootstrap --variant=minbase, cached as a tarball), with only
#      make, git and ca-certificates added, as a user starts;
#   2. the commit cloned into it and `make build` run exactly as the README says: it must install
#      everything it needs itself;
#   3. the built game run headless for a few passes;
#   4. `make package`, and lintian on the .deb (lintian is installed for the check, it is in no set
#      of scripts/deps.sh): any error or warning fails;
#   5. the .deb installed with apt-get into a second fresh root, and `walker --version` and the
#      same headless run there, whose dump must equal the built game's.
# Everything happens below the work folder; its roots and mounts are taken down whatever happens,
# and nothing is deleted while a mount is left below it, nor outside the work folder.
#
#   fresh_check.sh --cache FOLDER --work FOLDER [--refresh]
#
# --refresh makes the cached root anew. WALKER_FRESH_MIRROR names another Debian mirror.
set -euo pipefail

suite=bookworm
mirror=${WALKER_FRESH_MIRROR:-http://deb.debian.org/debian}
cache=""
work=""
refresh=0

usage() {
  echo "usage: scripts/fresh_check.sh --cache FOLDER --work FOLDER [--refresh]" >&2
  exit 2
}
die() {
  echo "fresh-check: $*" >&2
  exit 1
}

while [ "$#" -gt 0 ]; do
  case "$1" in
    --cache) [ "$#" -ge 2 ] || usage; cache=$2; shift 2 ;;
    --work) [ "$#" -ge 2 ] || usage; work=$2; shift 2 ;;
    --refresh) refresh=1; shift ;;
    *) usage ;;
  esac
done
[ -n "$cache" ] && [ -n "$work" ] || usage
[ "$(id -u)" -eq 0 ] || die "needs root (it runs debootstrap, chroot and mount); run it as root"
command -v debootstrap >/dev/null || die "debootstrap is not installed (scripts/deps.sh fresh)"

source_folder=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_folder" rev-parse HEAD) || die "$source_folder is not a git checkout"
mkdir -p "$cache" "$work"
cache=$(cd "$cache" && pwd)
work=$(cd "$work" && pwd)
case "$work" in
  / | /bin | /boot | /dev | /etc | /home | /proc | /root | /sys | /tmp | /usr | /var | "$HOME" | "$source_folder")
    die "the work folder $work must be a folder of its own" ;;
esac
tarball="$cache/debian-$suite-minbase.tar.gz"
archives="$cache/apt-archives"  # downloaded packages, shared by the roots and kept between runs
mkdir -p "$archives/partial"
roots=()

# The mount points at or below a folder, deepest first (from the kernel's own table).
mounts_below() {
  awk -v root="$1" '{ gsub(/\\040/, " ", $2); if ($2 == root || index($2, root "/") == 1) print $2 }' /proc/self/mounts |
    sort -r
}

# Takes a root down: unmounts what is mounted below it, checks that nothing is left mounted,
# and only then deletes it, without leaving its file system.
remove_root() {
  local root=$1 point
  [ -e "$root" ] || return 0
  case "$root" in "$work"/*) ;; *) echo "fresh-check: refusing to remove $root: outside $work" >&2; return 1 ;; esac
  while read -r point; do
    [ -n "$point" ] && { umount "$point" 2>/dev/null || umount -l "$point"; }
  done < <(mounts_below "$root")
  if [ -n "$(mounts_below "$root")" ]; then
    echo "fresh-check: $root still has mounts below it; left in place:" >&2
    mounts_below "$root" >&2
    return 1
  fi
  rm -rf --one-file-system -- "$root"
}

child=""  # the command running in a root, in a session of its own, while in_root waits for it
cleanup() {
  local status=$? root
  if [ -n "$child" ]; then
    kill -TERM -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  for root in "${roots[@]}"; do remove_root "$root" || status=1; done
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The minimal root, made once and kept as a tarball; a tarball that does not unpack is made anew.
seconds() { date +%s; }
started=$(seconds)
if [ "$refresh" -eq 1 ] || [ ! -s "$tarball" ] || ! gzip -t "$tarball" 2>/dev/null; then
  echo "== fresh-check: debootstrap $suite minbase from $mirror (cached in $tarball)"
  seed="$work/seed-root"
  roots+=("$seed")
  remove_root "$seed"
  debootstrap --variant=minbase "$suite" "$seed" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    die "debootstrap failed; its log is $work/debootstrap.log"
  tar -C "$seed" -czf "$tarball.part" . && mv "$tarball.part" "$tarball"
  remove_root "$seed"
fi

# new_root NAME: a fresh root from the tarball, with /proc, /dev and the package cache mounted.
new_root() {
  local root="$work/$1"
  roots+=("$root")
  remove_root "$root"
  mkdir -p "$root"
  tar -C "$root" -xzf "$tarball"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount --bind "$archives" "$root/var/cache/apt/archives"
}

# in_root NAME COMMAND: runs COMMAND with bash in the root, as root, with a plain environment and
# no standard input, as CI runs. It runs in a session of its own, waited for, so that a stop
# signal ends it and all it started before the roots are taken down.
in_root() {
  local status=0
  setsid chroot "$work/$1" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$2" </dev/null &
  child=$!
  wait "$child" || status=$?
  child=""
  return "$status"
}

installed_size() {  # the packages in a root and their installed size in MB
  in_root "$1" "dpkg-query -W -f '\${db:Status-Abbrev} \${Installed-Size}\n' | awk '/^ii/ { n++; kb += \$2 } END { printf \"%d packages, %.0f MB\", n, kb / 1024 }'"
}

headless_run='walker --headless --seed 7 --passes 120 --script tools/screenshot_script.txt --dump /tmp/dump.json'

echo "== fresh-check: a fresh root, with make, git and ca-certificates as a user adds them"
new_root build-root
in_root build-root "apt-get update -q && apt-get install -y -q --no-install-recommends make git ca-certificates" \
  >"$work/first-packages.log" 2>&1 || die "apt-get could not install make, git and ca-certificates; see $work/first-packages.log"
before=$(installed_size build-root)
git clone -q "$source_folder" "$work/build-root/root/walker"
git -C "$work/build-root/root/walker" checkout -q --detach "$commit"

echo "== fresh-check: make build, as the README says (commit ${commit:0:12})"
build_started=$(seconds)
in_root build-root "cd /root/walker && make build" >"$work/make-build.log" 2>&1 ||
  { tail -n 30 "$work/make-build.log" >&2; die "make build failed on a fresh root; its log is $work/make-build.log"; }
after=$(installed_size build-root)
echo "   make build: $(($(seconds) - build_started)) s; packages before: $before; after: $after"

echo "== fresh-check: the built game, headless"
in_root build-root "cd /root/walker && ${headless_run/walker/build/walker} && cp /tmp/dump.json /root/built-dump.json" ||
  die "the built game failed its headless run"

echo "== fresh-check: make package, and lintian on the .deb"
in_root build-root "cd /root/walker && make package" >"$work/make-package.log" 2>&1 ||
  { tail -n 30 "$work/make-package.log" >&2; die "make package failed; its log is $work/make-package.log"; }
deb=$(cd "$work/build-root/root/walker/build/package" && ls walker_*.deb)
in_root build-root "apt-get install -y -q --no-install-recommends lintian" >"$work/lintian-install.log" 2>&1 ||
  die "apt-get could not install lintian; see $work/lintian-install.log"
if ! in_root build-root "cd /root/walker/build/package && lintian -I --pedantic --fail-on error,warning $deb" \
    >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  die "lintian found errors or warnings in $deb"
fi
# lintian warns that it runs as root: that is the check's doing, not the package's.
grep -v '^running with root privileges' "$work/lintian.log" >"$work/lintian-tags.log" || true
echo "   lintian -I --pedantic $deb: $( [ -s "$work/lintian-tags.log" ] && echo "infos only:" || echo "no tags")"
sed 's/^/   /' "$work/lintian-tags.log"

echo "== fresh-check: the .deb installed into a second fresh root"
new_root install-root
cp "$work/build-root/root/walker/build/package/$deb" "$work/install-root/tmp/"
mkdir -p "$work/install-root/root/tools"
cp "$source_folder/tools/screenshot_script.txt" "$work/install-root/root/tools/"
in_root install-root "apt-get update -q && apt-get install -y -q --no-install-recommends /tmp/$deb" \
  >"$work/install-deb.log" 2>&1 || die "apt-get could not install $deb into a fresh root; see $work/install-deb.log"
in_root install-root "/usr/games/walker --version" || die "the installed walker --version failed"
in_root install-root "cd /root && PATH=/usr/games:\$PATH $headless_run" || die "the installed game failed its headless run"
cmp "$work/build-root/root/built-dump.json" "$work/install-root/tmp/dump.json" ||
  die "the installed game's dump differs from the built game's"
echo "   installed: $(installed_size install-root); its dump equals the built game's"

echo "== fresh-check: passed in $(($(seconds) - started)) s"
