#!/usr/bin/env bash
# Live reload: the real game plays a copy of the example project with
# --watch; the project file is rewritten with walls right of the player;
# within one second the level is rebuilt, and the screen shows the walls (the
# picture changes right of the player, where they stand, and not elsewhere).
set -euo pipefail
game_dir="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
source "$(dirname "$0")/lib.bash"
src="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$out/e2e-watch"
rm -rf "$dir"
mkdir -p "$dir"
project="$dir/Watched.ldtk"

# Gatehouse without its enemies and reinforcements, so that nothing but the
# save changes the picture.
python3 - "$src/examples/Catacombs.ldtk" "$project" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
for level in project["levels"]:
    for layer in level["layerInstances"]:
        if layer["__identifier"] == "Entities":
            layer["entityInstances"] = [e for e in layer["entityInstances"] if e["__identifier"] in ("Player", "Objective")]
    for field in level["fieldInstances"]:
        if field["__identifier"] == "reinforcements":
            field["__value"] = "none"
json.dump(project, open(sys.argv[2], "w"))
PY

start_command "$game_dir" "$dir/game.log" ./Sandbox --watch --project "$project" --level Gatehouse --windowed 480x270 --mute
shot() { import -silent -window "$GAME_WINDOW" "$1"; }
# Pixels that differ between two pictures inside a crop (W x H + X + Y).
changed() {
  convert "$1" -crop "$3" +repage "$dir/a.png"
  convert "$2" -crop "$3" +repage "$dir/b.png"
  compare -metric AE "$dir/a.png" "$dir/b.png" null: 2>&1 | cut -d' ' -f1 || true
}
right="150x150+250+60"  # right of the player, at the screen's centre
left="150x150+20+60"
# Once the level is on screen the picture stands still.
noise=""
for _ in $(seq 60); do
  shot "$dir/before.png"
  sleep 0.5
  shot "$dir/still.png"
  noise=$(changed "$dir/before.png" "$dir/still.png" "$right")
  [ "$noise" -lt 200 ] && break
done
echo "pixels changed with nothing saved: $noise"
[ "$noise" -lt 200 ] || fail "the picture never stood still"

# Walls: a 3 x 3 block of cells, three cells right of the player's cell.
python3 - "$project" <<'PY'
import json, os, sys
path = sys.argv[1]
project = json.load(open(path))
level = next(l for l in project["levels"] if l["identifier"] == "Gatehouse")
walls = next(l for l in level["layerInstances"] if l["__identifier"] == "Walls")
entities = next(l for l in level["layerInstances"] if l["__identifier"] == "Entities")
px, py = next(e for e in entities["entityInstances"] if e["__identifier"] == "Player")["__grid"]
for y in range(py - 1, py + 2):
    for x in range(px + 3, px + 6):
        walls["intGridCsv"][y * walls["__cWid"] + x] = 1
json.dump(project, open(path + ".tmp", "w"))
os.rename(path + ".tmp", path)
PY
start=$(date +%s%N)
# The game logs the reload in the frame that rebuilds the level (that frame
# draws it); the log is watched closely, since a screenshot itself takes
# up to a second on a loaded machine.
reloaded=""
while [ $(( ($(date +%s%N) - start) / 1000000 )) -le 3000 ]; do
  if grep -qF "Level project $project reloaded" "$dir/game.log"; then
    reloaded=$(( ($(date +%s%N) - start) / 1000000 )); break
  fi
  sleep 0.01
done
[ -n "$reloaded" ] || fail "the save was not reloaded within 3 s"
echo "reloaded $reloaded ms after the save"
shot "$dir/after.png"
shown=$(( ($(date +%s%N) - start) / 1000000 ))
count=$(changed "$dir/before.png" "$dir/after.png" "$right")
echo "pixels changed right of the player: $count (screenshot done $shown ms after the save)"
[ "$count" -gt $(( noise + 500 )) ] || fail "the walls are not on screen"
[ "$reloaded" -le 1000 ] || fail "the level was rebuilt $reloaded ms after the save"
elsewhere=$(changed "$dir/before.png" "$dir/after.png" "$left")
echo "pixels changed left of the player: $elsewhere"
[ "$elsewhere" -lt "$count" ] || fail "the picture changed elsewhere as much as at the walls"
grep -qF "Level project $project reloaded" "$dir/game.log" || fail "the reload is not logged"
xdotool key --window "$GAME_WINDOW" Escape
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end on Escape"
echo "PASS"
