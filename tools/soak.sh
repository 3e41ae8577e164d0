#!/usr/bin/env bash
# Soak: the autoplay bot plays MATCHES matches (200 unless given) on the AddressSanitizer and
# UndefinedBehaviorSanitizer build (build-asan), with half the house advertisement loads failing and
# no analytics server, and checks the save data after every match. Fails on a broken invariant, a
# sanitizer report, a leak, or (from 200 matches on) a map or mode the run never played.
#   tools/soak.sh [MATCHES]   or   MATCHES=20 tools/soak.sh
#   SEED (1) seeds the game; ACCURACY (0.9) is the bot's share of right answers.
# The transcript and the log are kept in build-asan/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."

matches="${1:-${MATCHES:-200}}"
seed="${SEED:-1}"
accuracy="${ACCURACY:-0.9}"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCROWDQUIZ_SANITIZE=ON -DCROWDQUIZ_TESTS=OFF > /dev/null
cmake --build build-asan -j"$(nproc)" --target crowdquiz

out=build-asan/soak
rm -rf "$out"
mkdir -p "$out/data"
transcript="$out/transcript.txt"
log="$out/log.txt"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "soak: $matches matches, seed $seed, bot accuracy $accuracy"
status=0
./build-asan/src/crowdquiz --autoplay "$matches" --seed "$seed" --bot-accuracy "$accuracy" --check-invariants \
    --ads-fill-rate 0.5 --analytics-url http://127.0.0.1:9/v --data-dir "$out/data" > "$transcript" 2> "$log" || status=$?

failed=0
fail() {
    echo "soak: $1" >&2
    failed=1
}

[ "$status" -eq 0 ] || fail "the game exited with $status (see $log and $transcript)"
if grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" "$log" > /dev/null; then
    fail "sanitizer report in $log:"
    grep -E -m 5 "ERROR: |runtime error:|SUMMARY: " "$log" >&2 || true
fi
grep "^invariant broken" "$transcript" >&2 && fail "broken invariants (above)"
grep -q "^invariants: $matches matches checked, 0 broken$" "$transcript" || fail "the invariant summary is missing or wrong"

summary="$(grep '^summary: ' "$transcript" || true)"
grep -E "^(summary|invariants|simulated) " "$transcript" || true
if [ "$matches" -ge 200 ] && [ -n "$summary" ]; then
    maps=$(find assets/Maps -name 'Map*.json' | wc -l)
    for ((map = 0; map < maps; ++map)); do
        [[ "$summary" =~ [[:space:]]$map:[1-9] ]] || fail "no match was played on map $map"
    done
    for mode in ThisOrThat Quiz; do
        [[ "$summary" =~ $mode:[1-9] ]] || fail "no match was played in mode $mode"
    done
fi

[ "$failed" -eq 0 ] || exit 1
echo "soak: passed"
