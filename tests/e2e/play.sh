#!/usr/bin/env bash
# A game played with keyboard and mouse under a real X server: the home
# screen, "Start Game" clicked, the mage walks (W) and fires (mouse), space
# pauses, "Unpause Game" resumes, space pauses again, "Back to Main Menu",
# and "Quit Game" ends the program with exit code 0. Screenshots of the home,
# play and pause screens are kept in the test output (e2e-play-*.png).
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$2"
log="$out/e2e-play.log"
shot() { import -window "$GAME_WINDOW" "$out/e2e-play-$1.png"; }
# Pixels that differ between two screenshots.
differ() { compare -metric AE "$out/e2e-play-$1.png" "$out/e2e-play-$2.png" null: 2>&1 || true; }
# Waits up to $2 seconds for the game to log a line matching $1.
expect_log() {
  for _ in $(seq $(($2 * 10))); do grep -q "$1" "$log" && return 0; sleep 0.1; done
  fail "the game never logged '$1': $(cat "$log")"
}
click() { xdotool mousemove --window "$GAME_WINDOW" "$1" "$2" sleep 0.3 click 1; sleep "${3:-1}"; }

start_game "$game_dir" "$log"
expect_log "First frame presented" 30
sleep 2
shot home

# The screens' windows are centred in the 1920 x 1080 client area: home
# (885, 440) 150 x 200, pause (860, 415) 200 x 250; buttons as laid out there.
click 960 490 2                       # "Start Game"
expect_log 'Level "Level_0" loaded' 10
sleep 2
shot play-start
xdotool keydown w sleep 1.5 keyup w   # walk up the screen
xdotool mousemove --window "$GAME_WINDOW" 700 300 sleep 0.3 mousedown 1 sleep 1.2 mouseup 1
sleep 0.5
shot play
walked=$(differ play-start play)
[ "${walked%% *}" -gt 1000 ] 2>/dev/null || fail "the view did not change after walking and firing ($walked pixels)"

xdotool key space; sleep 1.5
shot pause
click 960 465                         # "Unpause Game"
xdotool key space; sleep 1.5
shot pause-again
click 960 540 2                       # "Back to Main Menu"
shot home-again
[ "$(differ home home-again | cut -d' ' -f1)" -lt 20000 ] 2>/dev/null ||
  fail "back on the home screen, the view differs from the first home screen"

start=$(date +%s%N)
click 960 575 0                       # "Quit Game"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS"
echo "played: home -> Level_0 -> pause -> play -> pause -> home -> quit in $(( ($(date +%s%N) - start) / 1000000 )) ms after the click"
grep -h "First frame\|loaded in" "$log" || true
