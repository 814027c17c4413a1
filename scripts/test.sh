#!/usr/bin/env bash
# make test's steps after the build: the lint, the C++ tests (ctest), the Python tests (pytest in
# the host) and 10 s of each fuzzer, each with its whole output in BUILD/logs/STEP.log. A step
# that fails shows the end of its log and stops the run; otherwise the run ends with one line
# saying what passed and what was skipped, and why.
#
#   scripts/test.sh BUILD
set -uo pipefail
build=${1:?usage: scripts/test.sh BUILD}
logs=$build/logs
mkdir -p "$logs"

step() {
    local name=$1
    shift
    echo "make test: $name ($logs/$name.log)"
    if ! "$@" >"$logs/$name.log" 2>&1; then
        tail -n 80 "$logs/$name.log"
        echo "make test: $name failed; its whole output is in $logs/$name.log"
        exit 1
    fi
}

step lint make --no-print-directory lint
step ctest make --no-print-directory test-cpp BUILD="$build"
step pytest make --no-print-directory test-python BUILD="$build"
step fuzz make --no-print-directory fuzz FUZZ_SECONDS=10

# "100% tests passed out of 640", and each skipped case's reason: the line after GoogleTest's
# "file:line: Skipped" in the tests' output.
ctest_total=$(grep -Eo 'tests passed.* out of [0-9]+' "$logs/ctest.log" | tail -n 1 | grep -Eo '[0-9]+$')
ctest_skipped=$(grep -c '\*\*\*Skipped' "$logs/ctest.log")
cpp="${ctest_total:-?} C++ tests"
if [ "$ctest_skipped" -gt 0 ]; then
    reasons=$(grep -h -A1 -E ': Skipped$' "$build"/Testing/Temporary/LastTest*.log 2>/dev/null |
        grep -v -E ': Skipped$|^--$' | sort -u | paste -s -d ';' | sed 's/;/; /g')
    cpp="$cpp ($ctest_skipped skipped: ${reasons:-see $logs/ctest.log})"
fi

# pytest's last line ("624 passed, 15 skipped in 95.31s") and its reasons, each once.
python_counts=$(grep -E '^=+ .*(passed|failed).* in [0-9.]+s' "$logs/pytest.log" | tail -n 1 |
    sed -E 's/^=+ //; s/ in [0-9.]+s.*$//')
python_reasons=$(grep -E '^SKIPPED \[[0-9]+\]' "$logs/pytest.log" | sed -E 's/^SKIPPED \[[0-9]+\] [^ ]+: //' |
    sort -u | paste -s -d ';' | sed 's/;/; /g')
python="Python tests: ${python_counts:-?}"
if [ -n "$python_reasons" ]; then
    python="$python (skipped: $python_reasons)"
fi

fuzzers=$(grep -c '^fuzzing ' "$logs/fuzz.log")
echo "make test passed: lint; $cpp; $python; $fuzzers fuzzers for 10 s each without a finding. Logs: $logs/"
