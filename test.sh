#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the whole test suite through CTest.
# Without a display, the window and rendering tests run under a virtual X server when one is installed.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)"
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x2600x24")
fi
# A failed test runs once more (the window tests start their own X server and can time out on a
# loaded machine); one that fails twice fails the run, and CTest's summary lists every retry.
"${run[@]}" ctest --test-dir build --output-on-failure --repeat until-pass:2 -j"$(nproc)" "$@"
# The web version in headless Chromium, where the web toolchain is installed (.ci/run installs it).
if command -v emcc > /dev/null && command -v chromedriver > /dev/null; then
  export CROWDQUIZ_WEB_DEPS=${CROWDQUIZ_WEB_DEPS:-$PWD/build/web-deps}
  bash tools/web/build.sh build/web
  /usr/bin/python3 tests/web/browser_test.py build/web/site
fi
