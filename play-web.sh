#!/usr/bin/env bash
# Sets up the web toolchain (Debian packages), builds the web version and serves it on
# http://127.0.0.1:8080/ until interrupted.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/web/build.sh build-web
echo "Crowd Quiz is served on http://127.0.0.1:8080/ (Ctrl+C stops it)"
exec /usr/bin/python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web/site
