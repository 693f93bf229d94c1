#!/usr/bin/env bash
# Builds the Debian package (Release, build/pkg), checks it with lintian (no error),
# installs it into a scratch root and runs sorvik-cli --version from there, and checks
# the menu entry, the AppStream metadata and the .svk file type it installs.
#
#   scripts/package.sh      # leaves build/pkg/sorvik_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${PACKAGE_BUILD_DIR:-build/pkg}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVIK_BUILD_TESTS=OFF \
    -DSORVIK_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
rm -f "$BUILD"/sorvik_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/sorvik_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# Debian's own checks: any error fails.
lintian --fail-on error --tag-display-limit 0 "$deb"

# Installed into a scratch root, the tool runs from there.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/sorvik-cli" --version
test -x "$root/usr/bin/sorvik"
desktop-file-validate "$root/usr/share/applications/org.sorvik.Sorvik.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.sorvik.Sorvik.metainfo.xml"
man -l "$root/usr/share/man/man1/sorvik-cli.1.gz" >/dev/null
# The file type: a project is known by its name and by the start of its content.
update-mime-database "$root/usr/share/mime"
grep -q "application/x-sorvik-project:\*\.svk" "$root/usr/share/mime/globs"
grep -q "application/x-sorvik-project" "$root/usr/share/mime/magic"
echo "The package installs and runs."
