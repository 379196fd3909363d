#!/usr/bin/env bash
# A level project that cannot be read stops the game before its window opens,
# with the reader's message and exit code 1 (no crash, no core dump).
set -euo pipefail
game_dir="$1"
out="$2"
dir="$out/e2e-bad-level"
rm -rf "$dir"
mkdir -p "$dir/resources"
ln -s "$(cd "$game_dir" && pwd)/Sandbox" "$dir/Sandbox"
printf '{"jsonVersion": "1.5.3", "defs": {"layers": []}, "levels": [{"identifier": "Level_0"}]}' >"$dir/resources/MainLevel.ldtk"

log="$out/e2e-bad-level.log"
set +e
(cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 ./Sandbox) >"$log" 2>&1
status=$?
set -e
cat "$log"
[ "$status" = 1 ] || { echo "FAIL: exit code $status, expected 1"; exit 1; }
expected='Grelm stopped: LDtkLoader exception (in ldtk::World::loadFromFile): ./resources/MainLevel.ldtk: levels[0].layerInstances: missing (and no externalRelPath)'
grep -qF "$expected" "$log" || { echo "FAIL: the reader's message is missing"; exit 1; }

# A readable project that lacks a level the game plays stops it at start-up
# (once its window is open: on the X display) the same way, naming the level.
python3 - "$game_dir/resources/MainLevel.ldtk" "$dir/resources/MainLevel.ldtk" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
project["levels"] = [l for l in project["levels"] if l["identifier"] != "Level_2"]
json.dump(project, open(sys.argv[2], "w"))
PY
set +e
(cd "$dir" && SDL_AUDIODRIVER=dummy timeout 30 ./Sandbox) >"$log" 2>&1
status=$?
set -e
cat "$log"
[ "$status" = 1 ] || { echo "FAIL: exit code $status without Level_2, expected 1"; exit 1; }
grep -qF 'Grelm stopped: LDtkLoader exception (in ldtk::World::getLevel): level "Level_2" not found' "$log" ||
  { echo "FAIL: the missing level is not named"; exit 1; }
