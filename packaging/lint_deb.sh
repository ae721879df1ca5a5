#!/usr/bin/env bash
# Checks the package with lintian, failing on errors. Lintian is meant to
# run as an ordinary user (as root it warns that it should not): run as
# root, it checks a copy of the package as nobody.
#
# usage: packaging/lint_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
if [ "$(id -u)" != 0 ]; then
  exec lintian --fail-on error "$deb"
fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
chmod 755 "$copy"
install -m 644 "$deb" "$copy/"
cd "$copy"
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$copy" lintian --fail-on error "$copy/$(basename "$deb")"
