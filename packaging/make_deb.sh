#!/usr/bin/env bash
# Builds the Debian package of glyphster and glyphster-fnt: a release build
# for /usr without the test hooks, everything `make install` puts in place,
# the dependencies dpkg-shlibdeps finds, copyright and changelog.
#
# usage: packaging/make_deb.sh BUILD_DIR
# Writes BUILD_DIR/glyphster_VERSION_ARCH.deb and prints its path.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${JOBS:-8}

# Debian's compiler and linker flags (hardening included) for the build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$src" -B "$build/cmake" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLYPHSTER_TESTS=OFF -DGLYPHSTER_BENCH=OFF -DGLYPHSTER_SANITIZE=OFF \
  -DGLYPHSTER_FUZZ=OFF -DGLYPHSTER_WINDOW=ON > "$build/configure.log"
cmake --build "$build/cmake" -j "$jobs" > "$build/build.log"

# The one version: the build's, which the changelog's latest entry must name.
version=$("$build/cmake/glyphster" --version | sed -n 's/^glyphster //p')
logged=$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Version)
if [ "$version" != "$logged" ]; then
  echo "make_deb: the build is version $version but packaging/changelog's latest entry is $logged" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
# Every file of the package dated no later than the changelog's entry.
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Timestamp)

# The package's tree where dpkg-shlibdeps expects it: debian/PACKAGE.
pkg="$build/pkg"
root="$pkg/debian/glyphster"
rm -rf "$pkg"
DESTDIR="$root" cmake --install "$build/cmake" > "$build/install.log"

# What dh_strip, dh_compress and dh_installdocs would do.
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/glyphster" "$root/usr/bin/glyphster-fnt"
find "$root/usr/share/man" -type f -exec gzip -9n {} +
doc="$root/usr/share/doc/glyphster"
mkdir -p "$doc"
install -m 644 "$src/packaging/copyright" "$doc/copyright"
gzip -9nc "$src/packaging/changelog" > "$doc/changelog.gz"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/"*

# The libraries the programs link, and SDL, which the window host loads when
# it opens the window (so no linker records it): at least the version the
# build's SDL promises in its shlibs.
mkdir -p "$root/DEBIAN"
printf 'Source: glyphster\n\nPackage: glyphster\nArchitecture: any\n' > "$pkg/debian/control"
linked=$(cd "$pkg" && dpkg-shlibdeps -O debian/glyphster/usr/bin/glyphster debian/glyphster/usr/bin/glyphster-fnt |
         sed -n 's/^shlibs:Depends=//p')
sdl=$(cat /var/lib/dpkg/info/libsdl2-2.0-0:*.shlibs 2>/dev/null | awk '$1 == "libSDL2-2.0" { $1 = $2 = ""; sub(/^ +/, ""); print; exit }')
[ -n "$sdl" ] || { echo "make_deb: libsdl2-2.0-0 is not installed" >&2; exit 1; }

(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$linked, $sdl/" \
  "$src/packaging/control.in" > "$root/DEBIAN/control"
chmod 644 "$root/DEBIAN/control"

deb="$build/glyphster_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
echo "$deb"
