#!/usr/bin/env bash
# Builds the optimised program and starts the window. Extra arguments go to the program
# (for example a project file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSORVIK_BUILD_TESTS=OFF -DSORVIK_BUILD_BENCH=OFF
cmake --build build/release --target sorvik sorvik-cli
exec build/release/src/app/sorvik "$@"
