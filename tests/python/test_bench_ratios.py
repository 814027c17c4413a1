"""The benchmark verdict: an action over its goal is measured again, its new repetitions join the
results, and the verdict is taken on the fastest of all of them; an action that stays over its
goal fails however often it is measured. The program that measures is a stand-in here, which
writes the repetitions it is given for the filter it is passed."""

import json
import sys
import textwrap

import bench_ratios
import pytest


def repetition(name, ms):
    return {"name": name, "run_name": name, "run_type": "iteration", "iterations": 1,
            "real_time": ms, "cpu_time": ms, "time_unit": "ms"}


def results(ours_ms):
    """DisplayClear (goal 1.5 against its floor) and DisplayData (goal 1.5), each with a floor of
    10 ms at 100,000 and 100 ms at 1,000,000."""
    entries = []
    for action, (small, large) in ours_ms.items():
        entries += [repetition(f"{action}/100000", small), repetition(f"{action}_Floor/100000", 10.0),
                    repetition(f"{action}/1000000", large), repetition(f"{action}_Floor/1000000", 100.0)]
    return {"benchmarks": entries}


@pytest.fixture
def measurer(tmp_path):
    """A stand-in for the benchmark program: it logs each filter it is run with and writes, for
    every action the filter names, the repetitions of `again` (ours at 100,000 and 1,000,000)."""

    def make(again):
        log = tmp_path / "filters.txt"
        program = tmp_path / "measure.py"
        program.write_text(textwrap.dedent(f"""
            import json, re, sys
            args = dict(a.split("=", 1) for a in sys.argv[1:] if "=" in a)
            open({str(log)!r}, "a").write(args["--benchmark_filter"] + "\\n")
            entries = []
            for action, (small, large) in {again!r}.items():
                for name, ms in ((action + "/100000", small), (action + "/1000000", large),
                                 (action + "_Floor/100000", 10.0), (action + "_Floor/1000000", 100.0)):
                    if re.match(args["--benchmark_filter"], name):
                        entries.append({{"name": name, "run_name": name, "run_type": "iteration",
                                         "iterations": 1, "real_time": ms, "cpu_time": ms,
                                         "time_unit": "ms"}})
            json.dump({{"benchmarks": entries}}, open(args["--alternate_out"], "w"))
        """))
        return [sys.executable, str(program), "--rounds=5"], log

    return make


CASES = {
    # A slow moment: DisplayData over its goal at first, within it measured again.
    "slow moment": ({"DisplayData": (20.0, 150.0), "DisplayClear": (12.0, 120.0)},
                    {"DisplayData": (12.0, 110.0), "DisplayClear": (12.0, 120.0)}, 0, 1),
    # Slow code: over its goal however often it is measured.
    "slow code": ({"DisplayData": (20.0, 150.0), "DisplayClear": (12.0, 120.0)},
                  {"DisplayData": (19.0, 160.0), "DisplayClear": (12.0, 120.0)}, 1, bench_ratios.AGAIN),
    # Growth alone: ours x15 where the floor grows x10, over at first, within it measured again.
    "growth": ({"DisplayData": (10.0, 150.0), "DisplayClear": (12.0, 120.0)},
               {"DisplayData": (10.0, 105.0), "DisplayClear": (12.0, 120.0)}, 0, 1),
}


@pytest.mark.parametrize("first, again, status, turns", CASES.values(), ids=CASES.keys())
def test_over_goal_is_measured_again_and_judged_on_every_repetition(tmp_path, measurer, first, again,
                                                                    status, turns):
    path = tmp_path / "results.json"
    path.write_text(json.dumps(results(first)))
    program, log = measurer(again)
    assert bench_ratios.main([str(path), "--again", *program]) == status
    filters = log.read_text().splitlines()
    assert len(filters) == turns
    # Only the action over its goal, with its twins at every size, is measured again.
    assert all(f == "^(DisplayData)(_Bare|_Floor)?(/|$)" for f in filters)
    names = [entry["run_name"] for entry in json.loads(path.read_text())["benchmarks"]]
    assert names.count("DisplayData/100000") == 1 + turns
    assert names.count("DisplayClear/100000") == 1


def test_without_again_an_action_over_its_goal_fails_at_once(tmp_path):
    path = tmp_path / "results.json"
    path.write_text(json.dumps(results({"DisplayData": (20.0, 150.0)})))
    assert bench_ratios.main([str(path)]) == 1
    assert len(json.loads(path.read_text())["benchmarks"]) == 4
