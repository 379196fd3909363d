#!/usr/bin/env bash
# The window minimised and restored in the middle of a level: the game keeps
# running while it is hidden, pauses as the window loses the keyboard, draws
# the level again once restored, still takes input after "Unpause Game", and
# Escape ends it with exit code 0.
# Under Xvfb there is no window manager to honour `xdotool windowminimize`
# (an iconify request to the window manager), so the window is also unmapped
# and mapped again, which is what a window manager does when it iconifies.
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$(cd "$2" && pwd)"
log="$out/e2e-fault-minimise.log"
shot() { import -window "$GAME_WINDOW" "$out/e2e-fault-minimise-$1.png"; }
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT

start_game "$game_dir" "$log"
sleep 2
click_start_game   # "Start Game"
sleep 3
shot before

xdotool windowminimize "$GAME_WINDOW" || true
xdotool windowunmap --sync "$GAME_WINDOW"
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while minimised: $(cat "$log")"
xdotool windowmap --sync "$GAME_WINDOW"
xdotool windowactivate "$GAME_WINDOW" 2>/dev/null || xdotool windowfocus "$GAME_WINDOW" 2>/dev/null || true
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended once restored: $(cat "$log")"
# The hidden window lost the keyboard, so the game paused: "Unpause Game" in
# the pause window centred in 1920 x 1080 resumes it (were it not paused, the
# click would only fire).
xdotool mousemove --window "$GAME_WINDOW" 960 465 sleep 0.3 click 1
sleep 2
shot after
# The level is drawn again: a picture with walls and floor, not one flat colour.
spread=$(identify -format '%[fx:int(1000*standard_deviation)]' "$out/e2e-fault-minimise-after.png")
[ "$spread" -gt 20 ] || fail "the restored window shows a flat picture (spread $spread)"
# Still takes input: walking changes the view.
xdotool keydown d sleep 1.5 keyup d
sleep 1
shot walked
walked=$(compare -metric AE "$out/e2e-fault-minimise-after.png" "$out/e2e-fault-minimise-walked.png" null: 2>&1 | awk '{printf "%d", $1}' || true)
[ "$walked" -gt 1000 ] 2>/dev/null || fail "no input after the restore ($walked pixels changed)"
xdotool key Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS: $(cat "$log")"
if grep -qiE "nan|error" "$log"; then grep -iE "nan|error" "$log"; fi
echo "minimised and restored mid-level: still running, drawn again, walks, exit code 0"
