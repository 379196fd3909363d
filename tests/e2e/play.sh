#!/usr/bin/env bash
# A game played with keyboard and mouse under a real X server: the home
# screen, "Start Game" clicked, the mage walks (W) and fires (mouse), space
# pauses, "Unpause Game" resumes, space pauses again, "Back to Main Menu",
# and "Quit Game" ends the program with exit code 0. Each step is checked on
# screenshots (which screen they show; walking changes the view). The screenshots of the home, play and pause screens are
# kept in the test output (e2e-play-*.png).
# The game runs from a copy whose first level has no enemies: on a slow
# machine the knights would otherwise end the run on the end screen before
# the pause steps are done.
source "$(dirname "$0")/lib.bash"
game_dir="$(cd "$1" && pwd)"
out="$(cd "$2" && pwd)"
log="$out/e2e-play.log"
rm -f "$out"/e2e-play-*.p[np][gm]
dir="$out/e2e-play"
copy_game "$game_dir" "$dir"
python3 - "$game_dir/resources/MainLevel.ldtk" "$dir/resources/MainLevel.ldtk" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
for level in project["levels"]:
    if level["identifier"] == "Level_0":
        for layer in level["layerInstances"]:
            layer["entityInstances"] = [e for e in layer["entityInstances"]
                                        if not e["__identifier"].startswith("Enemy")]
json.dump(project, open(sys.argv[2], "w"))
PY
# Screenshots are grabbed uncompressed (PNG encoding of a full window takes
# longer than a frame) and kept as PNG at the end.
shot() { import -window "$GAME_WINDOW" "ppm:$out/e2e-play-$1.ppm"; }
keep_shots() { for f in "$out"/e2e-play-*.ppm; do convert "$f" "${f%.ppm}.png" && rm "$f"; done; }
# Pixels that differ between two screenshots.
differ() { (compare -metric AE "$out/e2e-play-$1.ppm" "$out/e2e-play-$2.ppm" null: 2>&1 || true) | awk '{ printf "%d", $1 }'; }
# Waits up to $2 seconds for the game to log a line matching $1.
expect_log() {
  for _ in $(seq $(($2 * 10))); do grep -q "$1" "$log" && return 0; sleep 0.1; done
  fail "the game never logged '$1': $(cat "$log")"
}
# A click the game sees whatever its frame rate (llvmpipe draws a 1920 x 1080
# frame in about a second here): the cursor rests on the button for a few
# frames, the button stays down across frames.
click() {
  xdotool mousemove --window "$GAME_WINDOW" "$1" "$2" sleep 1.5 mousedown 1 sleep 1 mouseup 1
}
# Which screen a screenshot shows, from three pixels: the home and end
# screens draw an empty world (the clear colour, green) with their window in
# the centre; the pause window is wider than theirs, so its left edge (x 860
# to 885) is dark only while paused; play shows the level and no window there.
screen_of() {
  local img="$out/e2e-play-$1.ppm" sky edge
  sky=$(convert "$img" -format '%[fx:int(255*p{700,200}.g - 255*p{700,200}.r)]' info:)
  edge=$(convert "$img" -format '%[fx:int(255*max(p{870,650}.r,max(p{870,650}.g,p{870,650}.b)))]' info:)
  if [ "$sky" -gt 30 ]; then echo menu
  elif [ "$edge" -lt 40 ]; then echo pause
  else echo play
  fi
}
# Screenshots as $1 until it shows screen $2, for up to a minute.
await_screen() {
  local seen=""
  for _ in $(seq 60); do
    shot "$1"
    seen=$(screen_of "$1")
    [ "$seen" = "$2" ] && return 0
    sleep 0.5
  done
  fail "screenshot $1 shows $seen, expected $2"
}

start_game "$dir" "$log"
expect_log "First frame presented" 30
await_screen home menu

# The screens' windows are centred in the 1920 x 1080 client area: home
# (885, 440) 150 x 200, pause (860, 415) 200 x 250; buttons as laid out there.
click 960 490                                  # "Start Game"
expect_log 'Level "Level_0" loaded' 20
await_screen play-start play
xdotool keydown w sleep 2 keyup w              # walk up the screen
xdotool mousemove --window "$GAME_WINDOW" 700 300 sleep 1 mousedown 1 sleep 2 mouseup 1   # fire
sleep 2
shot play
walked=$(differ play-start play)
[ "$walked" -gt 1000 ] || fail "the view did not change after walking and firing ($walked pixels)"

xdotool key space
await_screen pause pause
click 960 465                                  # "Unpause Game"
await_screen resumed play
xdotool key space
await_screen pause-again pause
click 960 540                                  # "Back to Main Menu"
await_screen home-again menu

start=$(date +%s%N)
click 960 575                                  # "Quit Game"
wait_game 20
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS"
keep_shots
echo "played: home -> Level_0 -> pause -> play -> pause -> home -> quit in $(( ($(date +%s%N) - start) / 1000000 )) ms after the click"
grep -h "First frame\|loaded in" "$log" || true
