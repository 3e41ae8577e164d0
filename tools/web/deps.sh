#!/usr/bin/env bash
# Sets up the web toolchain (Emscripten, headless Chromium for the browser tests) from Debian and
# builds the native libraries of the web version from Debian's source packages, once, into a cache
# folder outside the source tree: CROWDQUIZ_WEB_DEPS, by default ~/.cache/crowdquiz-web.
# Prints the folder that holds the built libraries (include/, lib/) on its last line.
set -euo pipefail

# The versions are Debian bookworm's.
sources=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  freetype=2.12.1+dfsg-5+deb12u4
  sqlite3=3.40.1-2+deb12u2
)
packages=(emscripten nodejs chromium chromium-driver python3-selenium python3-pil dpkg-dev tcl cmake make)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# apt-get source needs a deb-src entry for bookworm's main component.
ensure_source_entry() {
  local entry=/etc/apt/sources.list.d/crowdquiz-deb-src.sources
  grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/ && return
  "${sudo_cmd[@]}" tee "$entry" > /dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  "${sudo_cmd[@]}" apt-get update -qq >&2
}

fetch_source() {  # package=version -> unpacked folder under $src
  local name=${1%%=*} version=${1#*=}
  local upstream=${version%-*}
  local dir="$src/$name-${upstream#*:}"
  if [ ! -d "$dir" ]; then
    ensure_source_entry
    # A source entry added without a fresh package list is refreshed once.
    (cd "$src" && { apt-get source -qq --download-only "$1" >&2 ||
      { "${sudo_cmd[@]}" apt-get update -qq >&2 && apt-get source -qq --download-only "$1" >&2; }; } &&
      dpkg-source -x --no-check "${name}_${version}.dsc" "$dir" > /dev/null)
  fi
  echo "$dir"
}

cmake_build() {  # source folder, extra cmake options...
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > "$dir/build-web.log"
  cmake --build "$dir/build-web" -j"$jobs" >> "$dir/build-web.log"
  cmake --install "$dir/build-web" >> "$dir/build-web.log"
}

build_sqlite() {  # the amalgamation is generated on the host (tclsh), then compiled for the web
  local dir=$1; shift
  if [ ! -f "$dir/sqlite3.c" ]; then
    (cd "$dir" && ./configure -q > /dev/null && make -s sqlite3.c > /dev/null)
  fi
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -c "$dir/sqlite3.c" -o "$dir/sqlite3.o" "$@"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
  cp "$dir/sqlite3.h" "$prefix/include/"
}

# Header-only libraries come straight from the Debian packages the native build installs.
copy_headers() {
  mkdir -p "$prefix/include"
  for d in nlohmann glm; do
    rm -rf "${prefix:?}/include/$d"
    cp -r "/usr/include/$d" "$prefix/include/"
  done
}

# Each library is built once per set of options; a change of one rebuilds it alone.
build_once() {  # name, build command...
  local name=$1; shift
  local stamp
  stamp="$prefix/.built-$name-$(printf '%s\n' "$@" | sha1sum | cut -c1-12)"
  [ -f "$stamp" ] && return
  echo "Building $name for the web into $prefix" >&2
  rm -f "$prefix/.built-$name-"*
  "$@"
  touch "$stamp"
}

bash "$(dirname "$0")/../deps.sh"  # the desktop build's packages: the header-only libraries come from there
install_packages
export NODE_PATH=/usr/share/nodejs
jobs=${JOBS:-$(nproc)}
cache=${CROWDQUIZ_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/crowdquiz-web}
prefix="$cache/$(emcc --version | head -1 | sha1sum | cut -c1-12)"
src="$cache/src"
mkdir -p "$src" "$prefix"
build_once SDL2 cmake_build "$(fetch_source "${sources[0]}")" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_once freetype cmake_build "$(fetch_source "${sources[4]}")" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_once SDL2_image cmake_build "$(fetch_source "${sources[1]}")" -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF
build_once SDL2_ttf cmake_build "$(fetch_source "${sources[2]}")" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
build_once SDL2_mixer cmake_build "$(fetch_source "${sources[3]}")" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON
build_once sqlite build_sqlite "$(fetch_source "${sources[5]}")" -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL
copy_headers
echo "$prefix"
