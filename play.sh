#!/usr/bin/env bash
# Sets up a fresh machine, builds the game (Release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCROWDQUIZ_TESTS=OFF > /dev/null
cmake --build build-release -j"$(nproc)" --target crowdquiz
exec ./build-release/src/crowdquiz "$@"
