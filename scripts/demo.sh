#!/usr/bin/env bash
# Runs examples/demo.py in the host. With a display, the dialogs wait for you; without one, the
# demo runs unattended on a virtual X server, driven by synthetic input, and leaves a screenshot
# of each dialog in BUILD/demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/tollvane-host" "$root/examples/demo.py"
fi
exec env TOLLVANE_HOST="$build/tollvane-host" "$root/.venv/bin/python" "$root/scripts/demo_unattended.py" "$build/demo"
