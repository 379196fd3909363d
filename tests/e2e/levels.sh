#!/usr/bin/env bash
# Levels from the command line: an unknown --level exits 2 listing the
# project's levels; a project whose player lies outside its level, or whose
# level fields break the rules, exits 1 naming the level; grelm-autoplay
# plays a held-out project of freely named levels to its end; a recording
# watched in the window (--replay FILE --window) matches on every frame.
set -euo pipefail
game_dir="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
source "$(dirname "$0")/lib.bash"
src="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$out/e2e-levels"
rm -rf "$dir"
mkdir -p "$dir"
log="$dir/log"

run() { # expected-status command...
  local expected="$1"
  shift
  set +e
  (cd "$game_dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$@") >"$log" 2>&1
  local status=$?
  set -e
  cat "$log"
  [ "$status" = "$expected" ] || fail "$* exited $status, expected $expected"
}

run 2 ./Sandbox --headless --level NoSuchLevel
grep -qF 'no level "NoSuchLevel" in ./resources/MainLevel.ldtk; its playable levels are "Level_0", "Level_1", "Level_2"' "$log" ||
  fail "the playable levels are not listed"

# The example project with its player moved out of "Gatehouse", then with a
# "next" that names no level.
python3 - "$src/examples/Catacombs.ldtk" "$dir" <<'PY'
import json, sys
source, out = sys.argv[1], sys.argv[2]
def gatehouse(project):
    return next(l for l in project["levels"] if l["identifier"] == "Gatehouse")
def entities(level):
    return next(l for l in level["layerInstances"] if l["__identifier"] == "Entities")["entityInstances"]
project = json.load(open(source))
for e in entities(gatehouse(project)):
    if e["__identifier"] == "Player":
        e["__grid"] = [200, 3]
json.dump(project, open(out + "/outside.ldtk", "w"))
project = json.load(open(source))
for f in gatehouse(project)["fieldInstances"]:
    if f["__identifier"] == "next":
        f["__value"] = "Attic"
json.dump(project, open(out + "/next.ldtk", "w"))
PY
run 1 ./Sandbox --headless --project "$dir/outside.ldtk"
grep -qF "$dir/outside.ldtk: level \"Gatehouse\": the player at (3200, 48) lies outside the level" "$log" ||
  fail "the level and the player's position are not named"
run 1 ./Sandbox --headless --project "$dir/next.ldtk"
grep -qF "$dir/next.ldtk: level \"Gatehouse\": next names \"Attic\", which is no playable level" "$log" ||
  fail "the broken rule is not named"

# A held-out project (tests/fixtures/levels/moors), played to its end.
moors="$game_dir/../test-fixtures/levels/moors.ldtk"
[ -f "$moors" ] || fail "$moors is missing (built with the unit tests' level fixtures)"
run 0 ../bin/grelm-autoplay --seed 11 --project "$moors" --record "$dir/moors.rec"
grep -qF '"levels": ["Bridge", "Cellar", "Tower"]' "$log" || fail "not every level was played"
grep -qF '"ending": "objective"' "$log" || fail "the last objective was not reached"

# A short recording of the example project (ending at the frame limit:
# exit 1), watched in a small window.
run 1 ../bin/grelm-autoplay --seed 5 --project "$src/examples/Catacombs.ldtk" --max-frames 40 --record "$dir/short.rec"
# At the recorded size (the autopilot's 1920 x 1080: the menus' buttons lie
# where they were clicked).
start_command "$game_dir" "$dir/window.log" ./Sandbox --replay "$dir/short.rec" --window --mute \
  --project "$src/examples/Catacombs.ldtk"
for _ in $(seq 1800); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
set +e
wait "$GAME_PID"
status=$?
set -e
cat "$dir/window.log"
[ "$status" = 0 ] || fail "the watched replay exited $status"
grep -qF "Replay $dir/short.rec: all 40 frames match" "$dir/window.log" || fail "not every frame matched in the window"
echo "PASS"
