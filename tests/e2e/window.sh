#!/usr/bin/env bash
# The game opens a 1920 x 1080 window titled "Grelm Engine", F11 twice
# restores the exact rectangle, and Escape ends it with exit code 0 within a
# second.
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$2"
log="$out/e2e-window.log"
start_game "$game_dir" "$log"

[ "$(xdotool getwindowname "$GAME_WINDOW")" = "Grelm Engine" ] || fail "title is '$(xdotool getwindowname "$GAME_WINDOW")'"
read -r x y w h < <(window_rect)
[ "$w" = 1920 ] && [ "$h" = 1080 ] || fail "client area is ${w}x${h}"
before="$x $y $w $h"
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')

xdotool key F11
wait_rect "0 0 ${screen/x/ }" 10 || fail "full screen is at '$(window_rect)', screen $screen"

xdotool key F11
wait_rect "$before" 10 || fail "rectangle after F11 twice is '$(window_rect)', was '$before'"

start=$(date +%s%N)
xdotool key Escape
wait_game 1
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS"
echo "window: ${w}x${h} at $before; full screen $screen; Escape ended the game in ${elapsed_ms} ms"
grep -h "First frame" "$log" || true
