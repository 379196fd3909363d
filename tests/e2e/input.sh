#!/usr/bin/env bash
# Keyboard and mouse under a real X server reach the engine's action slots:
# space, W/A/S/D, mouse moves and clicks; F11 still toggles full screen and
# Escape still ends the program. Drives input-probe (the engine's own frame
# loop with a screen that prints the slots).
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$2"
probe="$(dirname "$out")/tests/input-probe"
log="$out/e2e-input.log"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"
(cd "$game_dir" && exec "$probe") >"$log" 2>&1 &
GAME_PID=$!
GAME_WINDOW=""
for _ in $(seq 300); do
  GAME_WINDOW=$(xdotool search --all --pid "$GAME_PID" --name '^Grelm Engine$' 2>/dev/null | head -n 1 || true)
  [ -n "$GAME_WINDOW" ] && break
  sleep 0.1
done
[ -n "$GAME_WINDOW" ] || fail "no probe window: $(cat "$log")"
xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
sleep 0.3

expect() { # expect <line>: waits for the probe to print it
  for _ in $(seq 40); do grep -qxF "$1" "$log" && return 0; sleep 0.05; done
  fail "the probe never printed '$1'; it printed: $(tr '\n' '|' <"$log")"
}

xdotool key space;               expect "screenKey pressed"; expect "screenKey released"
xdotool keydown w keydown d;     expect "move 1 1"
xdotool keyup d;                 expect "move 0 1"
xdotool keyup w keydown a;       expect "move -1 0"
xdotool keyup a keydown s;       expect "move 0 -1"
xdotool keyup s;                 expect "move 0 0"
xdotool key r;                   expect "reload pressed"
xdotool mousemove --window "$GAME_WINDOW" 300 200; expect "cursor 300 200"
xdotool click 1;                 expect "fire pressed"; expect "fire released"
xdotool click 3;                 expect "secondary pressed"

read -r x y w h < <(window_rect)
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
xdotool key F11
wait_rect "0 0 ${screen/x/ }" 10 || fail "F11 did not switch to full screen: '$(window_rect)'"
xdotool key F11
wait_rect "$x $y $w $h" 10 || fail "F11 twice did not restore the window: '$(window_rect)'"

xdotool key Escape
wait_game 2
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS"
expect "ended"
echo "input reached the engine: $(grep -c . "$log") lines of slot changes"
