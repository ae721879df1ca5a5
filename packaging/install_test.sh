#!/usr/bin/env bash
# Installs the Debian package with apt-get into a scratch root, uses what it
# installed there as a user would, removes it and looks for anything left.
#
# The scratch root is this machine's own root seen through an overlay (a
# private mount namespace; every change lands in a scratch folder), so the
# package's dependencies are there and nothing of the build tree is. That
# needs root and overlayfs; without them the test is skipped (status 77) and
# the check is the one the README's "Installing" section gives by hand.
#
# usage: packaging/install_test.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
# The completion does nothing without bash-completion's loader.
[ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] || { echo "FAIL: the package does not recommend bash-completion"; exit 1; }
if [ "$(id -u)" != 0 ] || ! unshare --mount true 2> /dev/null; then
  echo "skipped: installing into a scratch root needs root and a mount namespace"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{upper,work,root}
# The README's commands for checking the package by hand, run as written:
# from the repository's folder, where make deb puts it in build-deb/. apt-get
# asks nothing in the scratch root.
src=$(cd "$(dirname "$0")/.." && pwd)
awk '/^```sh$/ { block = ""; inside = 1; next }
     /^```$/ && inside { if (block ~ /apt-get install \.\/build-deb\//) { printf "%s", block; exit } inside = 0; next }
     inside { block = block $0 "\n" }' "$src/README.md" > "$scratch/upper/readme-commands"
[ "$(wc -l < "$scratch/upper/readme-commands")" = 4 ] || { echo "FAIL: the README's four commands to check the package are not found"; exit 1; }
# And the one prerequisite of a minimal system, as "Two commands" gives it.
awk '/^## Two commands$/ { two = 1 } two && /^```sh$/ { getline; print; exit }' "$src/README.md" > "$scratch/upper/readme-prerequisite"
[ "$(cat "$scratch/upper/readme-prerequisite")" = "apt-get install make git" ] ||
  { echo "FAIL: the README's prerequisite is not 'apt-get install make git'"; exit 1; }
mkdir -p "$scratch/upper/src/build-deb" "$scratch/upper/etc/apt/apt.conf.d"
cp "$deb" "$scratch/upper/src/build-deb/"
echo 'APT::Get::Assume-Yes "true";' > "$scratch/upper/etc/apt/apt.conf.d/90glyphster-check"

# Runs inside the scratch root.
cat > "$scratch/upper/check.sh" <<'INSIDE'
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 HOME=/root
# Line N of the README's commands, run as a user types it, from the
# repository's folder.
readme() {
  local line
  line=$(sed -n "$1p" /readme-commands)
  (cd /src && bash -c "$line") > "/readme-$1.log" 2>&1 || { cat "/readme-$1.log"; fail "README: $line"; }
}
[ ! -e /usr/bin/glyphster ] || fail "glyphster is installed already"
(cd /src && bash -c "$(cat /readme-prerequisite)") > /readme-0.log 2>&1 || { cat /readme-0.log; fail "README: the prerequisite"; }
readme 1
dpkg-query -L glyphster | sort > /installed.list

mkdir /tmp/elsewhere && cd /tmp/elsewhere
[ "$(glyphster --version)" = "glyphster $VERSION" ] || fail "glyphster --version"
[ "$(glyphster-fnt --version)" = "glyphster-fnt $VERSION" ] || fail "glyphster-fnt --version"
# The UI font and the example from the installed data folder.
cp /usr/share/glyphster/examples/* .
glyphster --headless --script cut-alphabet.script || fail "cutting the example headless"
glyphster-fnt info alphabet.fnt | grep -q '95 glyphs' || fail "glyphster-fnt info on the cut example"
for page in "1 glyphster" "1 glyphster-fnt" "5 glyphster-fnt"; do
  man -w $page > /dev/null || fail "man -w $page"
  [ -n "$(man $page 2> /dev/null | grep -c .)" ] || fail "man $page shows nothing"
done
man 1 glyphster | grep -q -- '--headless' || fail "man glyphster does not render"
for size in 16 32 48 64 128 256; do
  [ -f /usr/share/icons/hicolor/${size}x${size}/apps/glyphster.png ] || fail "no ${size}px icon"
done
desktop-file-validate /usr/share/applications/glyphster.desktop || fail "desktop entry"
grep -qx 'Icon=glyphster' /usr/share/applications/glyphster.desktop || fail "desktop entry names no icon"
# dpkg's triggers made the media type known and glyphster offered for it.
printf 'GSX' > font.fnt && head -c 1280 /dev/zero >> font.fnt && cp font.fnt saved-without-extension
for f in font.fnt saved-without-extension; do
  type=$(gio info -a standard::content-type "$f" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-glyphster-font ] || fail "$f is $type, not application/x-glyphster-font"
done
offered=$(xdg-mime query default application/x-glyphster-font 2>&1)
[ "$offered" = glyphster.desktop ] ||
  fail "glyphster not offered for its font files: '$offered'; $(grep -c glyphster /usr/share/applications/mimeinfo.cache) lines of mimeinfo.cache name it"
bash -c '. /usr/share/bash-completion/bash_completion
         _completion_loader glyphster-fnt; _completion_loader glyphster
         complete -p glyphster-fnt && complete -p glyphster' > /dev/null || fail "completion not found"

readme 2
readme 3
readme 4
state=$(dpkg-query -W -f='${db:Status-Status}' glyphster 2> /dev/null || echo not-installed)
[ "$state" = not-installed ] || fail "after apt-get remove the package is $state"
left=""
while read -r path; do
  # Folders the package shares with others may stay.
  [ -d "$path" ] && [ ! -L "$path" ] && continue
  [ -e "$path" ] || [ -L "$path" ] && left="$left $path"
done < /installed.list
[ -z "$left" ] || fail "left after removal:$left"
echo "installed, used and removed cleanly"
INSIDE

# The software-centre data, the desktop entry and the icons as the package
# lays them out: they must name each other.
dpkg-deb -x "$deb" "$scratch/tree"
appstreamcli validate-tree --no-net "$scratch/tree" > "$scratch/validate.log" 2>&1 ||
  { cat "$scratch/validate.log"; echo "FAIL: appstreamcli validate-tree"; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
# Status 77 from inside: no overlay here (the check itself ends 0 or 1).
set +e
unshare --mount --propagation private bash -euo pipefail -c '
  s=$1
  mount -t overlay overlay -o "lowerdir=/,upperdir=$s/upper,workdir=$s/work" "$s/root" || exit 77
  mount --rbind /dev "$s/root/dev"
  mount -t proc proc "$s/root/proc"
  mount -t tmpfs tmpfs "$s/root/tmp"
  chroot "$s/root" env VERSION="$2" bash /check.sh
' unshare-root "$scratch" "$version"
status=$?
set -e
case $status in
  0) ;;
  77) echo "skipped: no overlay mount in a namespace of our own here"; exit 77 ;;
  *) exit "$status" ;;
esac
# What the package left in the root, by name. Only records may stay: logs,
# dpkg's and apt's, and the pages man formatted for reading (man-db's cache,
# which its daily job clears).
left=$(cd "$scratch/upper" && find . -path '*glyphster*' ! -path './src/*' ! -path './etc/apt/apt.conf.d/90glyphster-check' \
         ! -path './var/log/*' ! -path './var/lib/dpkg/*' ! -path './var/cache/apt/*' \
         ! -path './var/cache/man/cat*' | sort)
if [ -n "$left" ]; then
  echo "FAIL: the removed package left behind:"
  echo "$left"
  exit 1
fi
