#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz and runs each one for
# FUZZ_SECONDS (default 60), all at the same time.
#   FUZZ_SECONDS=30 tools/fuzz.sh              every target, 30 s each
#   tools/fuzz.sh template stored_object       only these targets
# Inputs found to crash, leak or hang are written to tests/fixtures/fuzz-corpus/<target>/ (the
# regression corpus that BadInputFuzzCorpusTest replays in ./test.sh); other new inputs that reach
# new code are kept in build-fuzz/corpus/<target>/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
all_targets=(questions_tot questions_quiz translations template stored_object)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "unknown target: $t (have: ${all_targets[*]})" >&2; exit 2; }
done

bash tools/deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/logs"
pids=()
for t in "${targets[@]}"; do
  regression=tests/fixtures/fuzz-corpus/$t
  work=$build/corpus/$t
  mkdir -p "$regression" "$work"
  # New interesting inputs go to the first folder; the regression corpus is read as seeds.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz_$t" "$work" "$regression" -dict=fuzz/json.dict -max_total_time="$seconds" \
    -max_len=16384 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$regression/" -print_final_stats=1 \
    > "$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "$(printf '%-15s' "${targets[$i]}") ok: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/${targets[$i]}.log" || true)"
  else
    failed+=("${targets[$i]}")
    echo "${targets[$i]} FAILED: see $build/logs/${targets[$i]}.log; the input is in tests/fixtures/fuzz-corpus/${targets[$i]}/"
  fi
done
[ ${#failed[@]} -eq 0 ]
