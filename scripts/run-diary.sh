#!/usr/bin/env bash
# Installs what is missing, builds the diary and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWLEAF_TESTS=OFF >/dev/null
cmake --build build --target morrowleaf
exec ./build/morrowleaf
