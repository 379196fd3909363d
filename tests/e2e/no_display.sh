#!/usr/bin/env bash
# Without any display the game stops at once with a clear message and exit
# code 1 (no crash, no core dump): both with nothing set at all (SDL would
# otherwise fall back to an invisible offscreen window and run until killed)
# and with the X11 driver asked for explicitly.
set -euo pipefail
game_dir="$1"
out="$2"
check() {
  local name="$1" expected="$2"
  shift 2
  local log="$out/e2e-no-display-$name.log"
  set +e
  (cd "$game_dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" timeout 20 ./Sandbox) >"$log" 2>&1
  local status=$?
  set -e
  cat "$log"
  [ "$status" = 1 ] || { echo "FAIL ($name): exit code $status, expected 1"; exit 1; }
  grep -q "$expected" "$log" || { echo "FAIL ($name): no clear message"; exit 1; }
}
check unset "Grelm stopped: Cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set"
check x11 "Grelm stopped: Cannot open a window" SDL_VIDEODRIVER=x11
