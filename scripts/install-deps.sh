#!/usr/bin/env bash
# Installs the Debian packages that building and testing need; skips what is present.
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
mode="${1:-test}"
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-svg-dev
      libqt6opengl6-dev nlohmann-json3-dev libzip-dev zlib1g-dev libpcre2-dev libcli11-dev libpugixml-dev
      libgtest-dev libgmock-dev libbenchmark-dev libmimalloc-dev
      fonts-liberation2 fonts-noto-cjk)
if [ "$mode" = test ]; then
  pkgs+=(python3-ezdxf librsvg2-bin poppler-utils qpdf xvfb xauth xdotool adwaita-icon-theme
        clang-14 libclang-rt-14-dev
        lintian desktop-file-utils appstream shared-mime-info dpkg-dev man-db)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
