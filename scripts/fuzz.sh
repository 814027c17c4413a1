#!/usr/bin/env bash
# Runs each built libFuzzer target for a bounded time: scripts/fuzz.sh BUILD SECONDS TARGET...
# A finding stops the run with the fuzzer's report; its input is left in BUILD/TARGET-crash-*.
# fuzz/TARGET.options, where present, holds further libFuzzer flags for that target.
# FUZZ_JOBS=N runs N fuzzing processes of each target side by side on one corpus.
# FUZZ_PART_SECONDS=S (300 by default) ends each process after S seconds at most: a longer run is
# fuzzed in parts, one process after the other, each from the corpus the ones before it left.
set -euo pipefail
build=$(realpath "$1") seconds=$2
shift 2
jobs=${FUZZ_JOBS:-1}
suppressions=$(realpath tests/sanitizer/lsan.supp)
# AddressSanitizer keeps 256 MB of freed memory by default, and every distinct stack of an
# allocation and of a free (for a freed block still held) for the life of the process. Qt's
# libraries have no frame pointers, so the fast unwinder gives their stacks stray frames and
# nearly every one is distinct: a process's stack store grows with every execution, by some
# 60 KB for the display session target (docs/reliability.md has the figures). Eight frames and
# 64 MB still catch every use after free; processes of at most 300 s keep each below 1 GB of
# libFuzzer's 2 GB limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8:quarantine_size_mb=64}
part_seconds=${FUZZ_PART_SECONDS:-300}
parts=$(((seconds + part_seconds - 1) / part_seconds))
process_seconds=$(((seconds + parts - 1) / parts))
for target in "$@"; do
    corpus="$build/corpus/$target"
    logs="$build/logs/$target"
    mkdir -p "$corpus" "$logs"
    rm -f "$logs"/*.log
    seeds=$(realpath "fuzz/seeds/$target")
    options=()
    if [ -f "fuzz/$target.options" ]; then
        read -r -a options <"fuzz/$target.options"
    fi
    if [ "$((jobs * parts))" -gt 1 ]; then
        options+=(-jobs="$((jobs * parts))" -workers="$jobs")
    fi
    echo "fuzzing $target for $seconds s ($jobs process(es) at a time, $parts part(s) of $process_seconds s each)"
    # With -jobs, libFuzzer writes each process's output to fuzz-N.log in the working directory.
    if ! (cd "$logs" && LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
            "$build/fuzz/$target" -max_total_time="$process_seconds" -max_len=4096 "${options[@]}" -print_final_stats=1 \
            -artifact_prefix="$build/$target-" "$corpus" "$seeds" >"$logs/fuzz.log" 2>&1); then
        tail -n 40 "$logs"/*.log
        echo "$target found a fault (input in $build/, logs in $logs/)"
        exit 1
    fi
    # fuzz.log, libFuzzer's own output under -jobs, repeats each process's log whole once that
    # process has ended: the figures come from the processes' logs alone, so each run counts once.
    runs=("$logs/fuzz.log")
    if [ "$((jobs * parts))" -gt 1 ]; then
        runs=("$logs"/fuzz-*.log)
    fi
    awk '/^stat::(number_of_executed_units|number_of_actions|actions_[a-z_]+):/ { sum[$1] += $2 }
         /^stat::peak_rss_mb:/ { if ($2 > rss) rss = $2 }
         END { for (s in sum) printf "%s %d\n", s, sum[s]; printf "stat::peak_rss_mb: %d\n", rss }' "${runs[@]}" | sort
    grep -a -h -o 'DONE *cov: [0-9]* ft: [0-9]*' "${runs[@]}" | sort -k3 -n | tail -n 1 | sed 's/^DONE */  /'
    echo "  corpus: $(ls "$corpus" | wc -l) inputs"
done
