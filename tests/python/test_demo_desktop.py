"""The demo that `make demo` runs, played as its user would with real keys on a virtual X server:
it must reach its end, through every dialog, and print the choices made in them."""

import demo_unattended


def test_demo_runs_to_its_end_with_real_keys(xdisplay, tmp_path):
    status, out, err, shots = demo_unattended.play(xdisplay, tmp_path)
    assert status == 0, err
    lines = out.splitlines()
    assert lines[0].startswith("libraries (compound aggregation): AD-301 Microsomal stability, ")
    assert "query finished: 14 libraries, 23 assays" in lines
    assert [path.name for path in shots] == ["selection.png", "progress.png", "display.png"]
    assert all(path.stat().st_size > 0 for path in shots)
