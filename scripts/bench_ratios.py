"""Prints each benchmark of ours against its bare Qt twin (`X/N` against `X_Bare/N`) from a
Google Benchmark JSON file, with the goal each ratio is held to; exits with status 1 when a ratio
is over its goal."""

import json
import sys

# Goals, by action: ours / bare in the same run.
GOALS = {
    "SelectionFill": 1.5,
    "SelectionClickLibrary": 3.0,
    "SelectionCheckGroup": 1.5,
    "DisplaySetData": 1.5,
    "DisplayData": 1.5,
    "DisplaySelectAll": 3.0,
    "DisplaySearchKeystroke": 1.2,
    "ProgressTick": 1.2,
}
# Memory of a dialog holding 100,000 items against the bare widgets holding them.
MEMORY_GOAL = 1.5


def fastest(results, memory=None):
    """{(action, n, bare): real time in ms}, the fastest repetition of each benchmark. On a shared
    machine a slow moment only ever adds time, so the fastest run is the one least disturbed,
    and ours and the bare twin are compared on equal terms. Benchmarks that report memory
    counters go into `memory` instead, as {(action, n, bare): counters}."""
    table = {}
    for entry in results["benchmarks"]:
        if entry.get("run_type") == "aggregate":
            continue
        name = entry.get("run_name", entry["name"])
        name = name.replace("/iterations:1", "")
        action, _, n = name.partition("/")
        bare = action.endswith("_Bare")
        key = (action.removesuffix("_Bare"), n, bare)
        if "heap_MiB" in entry:
            if memory is not None:
                memory[key] = entry
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        table[key] = min(table.get(key, float("inf")), entry["real_time"] * scale)
    return table


def main(path):
    memory = {}
    with open(path) as f:
        table = fastest(json.load(f), memory)
    rows = sorted({(a, n) for a, n, _ in table}, key=lambda k: (k[0], int(k[1] or 0)))
    print(f"{'action':<24} {'N':>7} {'ours ms':>10} {'bare ms':>10} {'ratio':>6} {'goal':>5}")
    failed = []
    for action, n in rows:
        ours, bare = table.get((action, n, False)), table.get((action, n, True))
        if ours is None or bare is None:
            continue
        ratio = ours / bare
        goal = GOALS.get(action)
        mark = "" if goal is None or ratio <= goal else "  over"
        if mark:
            failed.append(f"{action}/{n}")
        print(f"{action:<24} {n or '-':>7} {ours:>10.3f} {bare:>10.3f} {ratio:>6.2f} {goal or '':>5}{mark}")
    for action in ("SelectionClickLibrary",):
        small, large = table.get((action, "2000", False)), table.get((action, "20000", False))
        if small and large:
            print(f"{action} flatness: 20000 / 2000 = {large / small:.2f} (goal 1.5)")
    for action, n in sorted({(a, n) for a, n, _ in memory}):
        ours, bare = memory.get((action, n, False)), memory.get((action, n, True))
        if ours and bare:
            for counter in ("heap_MiB", "rss_MiB"):
                ratio = ours[counter] / bare[counter]
                mark = "" if ratio <= MEMORY_GOAL else "  over"
                if mark:
                    failed.append(f"{action}/{n} {counter}")
                print(f"{action + ' ' + counter:<24} {n:>7} {ours[counter]:>8.1f}MiB {bare[counter]:>8.1f}MiB"
                      f" {ratio:>6.2f} {MEMORY_GOAL:>5}{mark}")
    if failed:
        print("over the goal: " + ", ".join(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
