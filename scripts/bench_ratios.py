"""Prints each benchmark of ours against its twins from a Google Benchmark JSON file, with the
goal each ratio is held to: first against the bare Qt twin (`X/args` against `X_Bare/args`: stock
Qt doing the same visible change), then against the floor (`X_Floor/args`: the least work the
action needs on this toolkit, measured in the same run). Exits with status 1 when a ratio is over its goal."""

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
# Goals, by action: ours / floor in the same run; a pair (goal, first argument) holds only rows
# whose first argument is that size.
FLOOR_GOALS = {
    "DisplaySearchClear": 1.5,
    "DisplaySearchNarrow": 1.5,
    "DisplaySearchKeystroke": 3.0,
    "DisplaySearchBackspace": 3.0,
    "SelectionCheckGroup": (4.0, "100000"),
    "DisplaySelectAll": (1.5, "100000"),
    "DisplayClear": (1.5, "100000"),
    "DisplayData": (1.5, "100000"),
    "DisplaySetData": 1.3,
    "SelectionFill": 1.3,
}
# Memory of a dialog holding 100,000 items against the bare widgets holding them.
MEMORY_GOAL = 1.5
TWINS = ("_Bare", "_Floor")


def fastest(results, memory=None):
    """{(action, args, twin): real time in ms}, the fastest repetition of each benchmark, where
    twin is "" for ours, else "_Bare" or "_Floor". On a shared machine a slow moment only ever
    adds time, so the fastest run is the one least disturbed, and ours and its twins are compared
    on equal terms. Benchmarks that report memory counters go into `memory` instead, as
    {(action, args, twin): counters}."""
    table = {}
    for entry in results["benchmarks"]:
        if entry.get("run_type") == "aggregate":
            continue
        name = entry.get("run_name", entry["name"])
        name = name.replace("/iterations:1", "")
        action, _, args = name.partition("/")
        twin = next((t for t in TWINS if action.endswith(t)), "")
        key = (action.removesuffix(twin), args, twin)
        if "heap_MiB" in entry:
            if memory is not None:
                memory[key] = entry
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        table[key] = min(table.get(key, float("inf")), entry["real_time"] * scale)
    return table


def goal_for(goals, action, args):
    goal = goals.get(action)
    if isinstance(goal, tuple):
        goal, size = goal
        return goal if args.split("/")[0] == size else None
    return goal


def print_table(table, twin, goals, failed):
    label = twin.removeprefix("_").lower()
    rows = sorted({(a, n) for a, n, _ in table},
                  key=lambda k: (k[0], [int(x) for x in k[1].split("/") if x]))
    print(f"{'action':<24} {'args':>12} {'ours ms':>10} {label + ' ms':>10} {'ratio':>6} {'goal':>5}")
    for action, n in rows:
        ours, other = table.get((action, n, "")), table.get((action, n, twin))
        if ours is None or other is None:
            continue
        ratio = ours / other
        goal = goal_for(goals, action, n)
        mark = "" if goal is None or ratio <= goal else "  over"
        if mark:
            failed.append(f"{action}/{n} against {label}")
        print(f"{action:<24} {n or '-':>12} {ours:>10.3f} {other:>10.3f} {ratio:>6.2f} {goal or '':>5}{mark}")


def main(path):
    memory = {}
    with open(path) as f:
        table = fastest(json.load(f), memory)
    failed = []
    print_table(table, "_Bare", GOALS, failed)
    for action in ("SelectionClickLibrary",):
        small, large = table.get((action, "2000", "")), table.get((action, "20000", ""))
        if small and large:
            print(f"{action} flatness: 20000 / 2000 = {large / small:.2f} (goal 1.5)")
    for action, n in sorted({(a, n) for a, n, _ in memory}):
        ours, bare = memory.get((action, n, "")), memory.get((action, n, "_Bare"))
        if ours and bare:
            for counter in ("heap_MiB", "rss_MiB"):
                ratio = ours[counter] / bare[counter]
                mark = "" if ratio <= MEMORY_GOAL else "  over"
                if mark:
                    failed.append(f"{action}/{n} {counter}")
                print(f"{action + ' ' + counter:<24} {n:>12} {ours[counter]:>8.1f}MiB {bare[counter]:>8.1f}MiB"
                      f" {ratio:>6.2f} {MEMORY_GOAL:>5}{mark}")
    print()
    print_table(table, "_Floor", FLOOR_GOALS, failed)
    if failed:
        print("over the goal: " + ", ".join(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
