#!/usr/bin/env bash
# Sets up the machine, builds the game (only the game: no test or bench) and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh release fenrally
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running under a virtual display (Xvfb), so nothing will be visible" >&2
  exec xvfb-run -a -s "-screen 0 1280x1400x24" build/release/fenrally "$@"
fi
exec build/release/fenrally "$@"
