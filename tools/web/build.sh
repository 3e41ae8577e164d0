#!/usr/bin/env bash
# Builds the web version into the folder given (build-web by default); its site/ folder is the
# static page to serve. The libraries come from tools/web/deps.sh's cache.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-web}
libs=$(bash tools/web/deps.sh | tail -1)
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCROWDQUIZ_WEB_LIBS="$libs" > /dev/null
cmake --build "$build" -j"$(nproc)"
