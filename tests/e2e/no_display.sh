#!/usr/bin/env bash
# Without any display the game stops at once with a clear message and a
# non-zero exit code (no crash, no core dump).
set -euo pipefail
game_dir="$1"
out="$2"
log="$out/e2e-no-display.log"
set +e
(cd "$game_dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 ./Sandbox) >"$log" 2>&1
status=$?
set -e
cat "$log"
[ "$status" = 1 ] || { echo "FAIL: exit code $status, expected 1"; exit 1; }
grep -q "Grelm stopped: Cannot open a window" "$log" || { echo "FAIL: no clear message"; exit 1; }
