#!/usr/bin/env bash
# Runs each built libFuzzer target for a bounded time: scripts/fuzz.sh BUILD SECONDS TARGET...
# A finding stops the run with the fuzzer's report; its input is left in BUILD/TARGET-crash-*.
set -euo pipefail
build=$1 seconds=$2
shift 2
for target in "$@"; do
    corpus="$build/corpus/$target"
    log="$build/$target.log"
    mkdir -p "$corpus"
    echo "fuzzing $target for $seconds s"
    if ! LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$build/$target-" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$target found a fault (input and log in $build/)"
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
    echo "  corpus: $(ls "$corpus" | wc -l) inputs"
done
