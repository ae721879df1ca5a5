#!/bin/sh
# The C and C++ libraries of the browser build, from Debian's source
# packages: apt-get source through a deb-src list of the build folder's own,
# so that the system's apt configuration stays as it is. The versions are
# the main archive's (the security archive's sources may be gone from it);
# apt checks each file against the archive's signed index. Once unpacked,
# a second run does nothing.
# usage: web/fetch_sources.sh FOLDER
set -eu
dest=$1
# package=version, one a line; the folder each unpacks to is PACKAGE-UPSTREAM.
packages="zlib=1:1.2.13.dfsg-1
libpng1.6=1.6.39-2+deb12u5
brotli=1.0.9-2
woff2=1.0.2-2
freetype=2.12.1+dfsg-5+deb12u4"
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
stamp="$dest/unpacked"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$packages" ]; then exit 0; fi

apt="$dest/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
echo "deb-src $mirror bookworm main" > "$apt/sources.list"
set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)"
apt-get "$@" -qq update
rm -rf "$dest/unpack" && mkdir "$dest/unpack"
# shellcheck disable=SC2086
(cd "$dest/unpack" && apt-get "$@" -qq source $packages >/dev/null)
for p in $packages; do
  name=${p%%=*}
  rm -rf "${dest:?}/$name"
  mv "$dest/unpack/$name"-*/ "$dest/$name"
done
rm -rf "$dest/unpack"
echo "$packages" > "$stamp"
