#!/usr/bin/env bash
# The long soak: MATCHES (200) bot matches on the AddressSanitizer + UndefinedBehaviorSanitizer build,
# with half the house-ad loads failing and the analytics server down; the save data's invariants are
# checked after every match. Any sanitizer report or broken invariant fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
matches="${MATCHES:-200}"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCROWDQUIZ_SANITIZE=ON -DCROWDQUIZ_TESTS=OFF > /dev/null
cmake --build build-asan -j"$(nproc)" --target crowdquiz
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
./build-asan/src/crowdquiz --autoplay "$matches" --seed "${SEED:-1}" --data-dir "$data" --check-invariants \
  --ads-fill-rate 0.5 --analytics-url http://127.0.0.1:9/v
