"""Prints each benchmark of ours against its twins from a Google Benchmark JSON file, with the
goal each ratio is held to: first against the bare Qt twin (`X/args` against `X_Bare/args`: stock
Qt doing the same visible change), then against the floor (`X_Floor/args`: the least work the
action needs on this toolkit, measured in the same run, in turn with ours), then each action's
growth from 100,000 to 1,000,000 items. Exits with status 1 when a ratio is over its goal.

With `--again PROGRAM ARGS...` after the file, an action over a goal is measured again (ours and
its twins at every size, in turn, by PROGRAM ARGS with a filter of that action and an output file
of its own) up to AGAIN times, and its new repetitions join the file's: on a loaded machine the
fastest of a few repetitions may still carry the load, and one more turn of the same repetitions
tells a slow moment from slow code, which stays over its goal however often it is measured."""

import json
import os
import subprocess
import sys
import tempfile

# Goals, by action: ours / bare in the same run.
GOALS = {
    "SelectionFill": 1.5,
    "SelectionClickLibrary": 3.0,
    "SelectionCheckGroup": 1.5,
    "DisplaySetData": 1.5,
    "DisplayRefill": 1.5,
    "DisplayClose": 1.5,
    "DisplayData": 1.5,
    "DisplaySelectAll": 3.0,
    "DisplaySearchKeystroke": 1.2,
    "ProgressTick": 1.2,
}
# Goals, by action: ours / floor in the same run, at the sizes a person meets: rows whose first
# argument is one of FLOOR_SIZES.
FLOOR_SIZES = ("100000", "1000000")
FLOOR_GOALS = {
    "DisplaySearchKeystroke": 3.0,
    "DisplaySearchBackspace": 3.0,
    "DisplaySearchNarrow": 3.0,
    "DisplaySearchClear": 3.0,
    "DisplaySelectAll": 2.0,
    "DisplayClear": 1.5,
    "DisplayData": 1.5,
    "DisplaySetData": 1.3,
    "DisplayRefill": 1.3,
    "DisplayClose": 1.3,
    "SelectionFill": 1.3,
    "SelectionClose": 1.3,
    "SelectionCheckGroup": 3.0,
    "SelectionClickLibraryAfterJump": 3.0,
    "SelectionCheckGroupBelowView": 3.0,
    "SelectionClickAfterDrag": 3.0,
    # Run where Qt's accessibility is active (bench/bench_accessibility.cpp says how); skipped elsewhere.
    "AccessibleCheckGroupBelowView": 3.0,
}
# Each action of ours from 100,000 to 1,000,000 items (the other arguments alike): ten times the
# work should take at most about ten times as long. Where the least work itself grows more than
# that on the machine (ten times the data no longer fits its caches), ours may grow as much as its
# floor does, by the same margin: what ours adds must grow no faster than the items.
GROWTH = ("100000", "1000000")
GROWTH_GOAL = 11.0
GROWTH_MARGIN = GROWTH_GOAL / 10
# Memory of a dialog against the bare widgets holding the same items; the resident set at
# 1,000,000 items, where every byte per item counts a megabyte, is held closer.
MEMORY_GOAL = 1.5
MEMORY_GOALS = {("rss_MiB", "1000000"): 1.2}
TWINS = ("_Bare", "_Floor")
# Turns of measuring again at most, for actions over a goal.
AGAIN = 2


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
        action, *parts = name.split("/")
        # The arguments, without the run settings Google Benchmark appends ("iterations:3").
        args = "/".join(part for part in parts if ":" not in part)
        twin = next((t for t in TWINS if action.endswith(t)), "")
        key = (action.removesuffix(twin), args, twin)
        if "heap_MiB" in entry:
            if memory is not None:
                memory[key] = entry
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        table[key] = min(table.get(key, float("inf")), entry["real_time"] * scale)
    return table


def goal_for(goals, action, args, sizes=None):
    if sizes is not None and args.split("/")[0] not in sizes:
        return None
    return goals.get(action)


def print_table(table, twin, goals, failed, sizes=None, only=None):
    label = twin.removeprefix("_").lower()
    rows = sorted({(a, n) for a, n, _ in table},
                  key=lambda k: (k[0], [int(x) for x in k[1].split("/") if x]))
    print(f"{'action':<30} {'args':>12} {'ours ms':>10} {label + ' ms':>10} {'ratio':>6} {'goal':>5}")
    for action, n in rows:
        ours, other = table.get((action, n, "")), table.get((action, n, twin))
        if ours is None or other is None:
            continue
        ratio = ours / other
        goal = goal_for(goals, action, n, sizes)
        mark = "" if goal is None or ratio <= goal else "  over"
        if mark:
            failed.append((action, f"{action}/{n} against {label}"))
        if only is None or action in only:
            print(f"{action:<30} {n or '-':>12} {ours:>10.3f} {other:>10.3f} {ratio:>6.2f} {goal or '':>5}{mark}")


def print_growth(table, failed, only=None):
    small, large = GROWTH
    print(f"{'action':<30} {'args':>12} {small + ' ms':>10} {large + ' ms':>10} {'growth':>6} {'floor':>6}"
          f" {'goal':>5}")
    for action, args, twin in sorted(table):
        first, _, rest = args.partition("/")
        if twin or first != small:
            continue
        grown = "/".join(x for x in (large, rest) if x)
        if (action, grown, "") not in table:
            continue
        growth = table[(action, grown, "")] / table[(action, args, "")]
        floors = table.get((action, args, "_Floor")), table.get((action, grown, "_Floor"))
        floor_growth = floors[1] / floors[0] if None not in floors else None
        goal = max(GROWTH_GOAL, GROWTH_MARGIN * (floor_growth or 0))
        mark = "" if growth <= goal else "  over"
        if mark:
            failed.append((action, f"{action}/{grown} growth"))
        if only is not None and action not in only:
            continue
        floor_text = f"{floor_growth:>6.2f}" if floor_growth else f"{'':>6}"
        print(f"{action:<30} {grown:>12} {table[(action, args, '')]:>10.3f} {table[(action, grown, '')]:>10.3f}"
              f" {growth:>6.2f} {floor_text} {goal:>5.1f}{mark}")


def evaluate(results, only=None):
    """Prints the tables of `results` (only the lines of the actions in `only`, when given) and
    returns what is over its goal, as [(action, line)]."""
    memory = {}
    table = fastest(results, memory)
    failed = []
    print_table(table, "_Bare", GOALS, failed, only=only)
    for action in ("SelectionClickLibrary",):
        small, large = table.get((action, "2000", "")), table.get((action, "20000", ""))
        if small and large and (only is None or action in only):
            print(f"{action} flatness: 20000 / 2000 = {large / small:.2f} (goal 1.5)")
    for action, n in sorted({(a, n) for a, n, _ in memory}):
        ours, bare = memory.get((action, n, "")), memory.get((action, n, "_Bare"))
        if ours and bare:
            for counter in ("heap_MiB", "rss_MiB"):
                ratio = ours[counter] / bare[counter]
                goal = MEMORY_GOALS.get((counter, n.split("/")[0]), MEMORY_GOAL)
                mark = "" if ratio <= goal else "  over"
                if mark:
                    failed.append((None, f"{action}/{n} {counter}"))
                if only is None:
                    print(f"{action + ' ' + counter:<24} {n:>12} {ours[counter]:>8.1f}MiB {bare[counter]:>8.1f}MiB"
                          f" {ratio:>6.2f} {goal:>5}{mark}")
    print()
    print_table(table, "_Floor", FLOOR_GOALS, failed, FLOOR_SIZES, only)
    print()
    print_growth(table, failed, only)
    return failed


def measure_again(program, actions):
    """The repetitions of `actions`, ours and their twins, measured once more by `program`."""
    pattern = "^(" + "|".join(sorted(actions)) + ")(" + "|".join(TWINS) + ")?(/|$)"
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "again.json")
        sys.stdout.flush()
        subprocess.run(program + [f"--benchmark_filter={pattern}", f"--alternate_out={out}"], check=True)
        with open(out) as f:
            return json.load(f)["benchmarks"]


def main(argv):
    path, again = argv[0], None
    if len(argv) > 2 and argv[1] == "--again":
        again = argv[2:]
    with open(path) as f:
        results = json.load(f)
    failed = evaluate(results)
    for turn in range(AGAIN if again else 0):
        # Memory is measured once: a load on the machine adds nothing to it.
        actions = {action for action, _ in failed if action is not None}
        if not actions:
            break
        print()
        print(f"measuring again ({turn + 1} of {AGAIN}): " + ", ".join(sorted(actions)))
        results["benchmarks"] += measure_again(again, actions)
        with open(path, "w") as f:
            json.dump(results, f, indent=1)
        failed = evaluate(results, actions)
    if failed:
        print("over the goal: " + ", ".join(line for _, line in failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
