#!/usr/bin/env bash
# grelm-inspect prints the reports that tests/fixtures/inspect/make_expected.py
# computed independently from the files (the LDtk editor's sample project and
# models written by tests/fixtures/gltf/make_fixtures.py), and refuses broken
# files with the engine's reason and exit code 1.
set -euo pipefail
game_dir="$1"
out="$2"
tool="$(cd "$game_dir/.." && pwd)/bin/grelm-inspect"
fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
expected="$fixtures/inspect"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() { # check <kind> <file> <expected report>
  if ! "$tool" "$1" "$2" >"$out/inspect.json" 2>"$out/inspect.err"; then
    fail "$1 $2: exit code $?: $(cat "$out/inspect.err")"
  elif ! diff -u "$3" "$out/inspect.json"; then
    fail "$1 $2: report differs from $3"
  fi
}

refuses() { # refuses <kind> <file> <expected message> [level]
  local status=0
  "$tool" "$1" "$2" ${4:+"$4"} >"$out/inspect.json" 2>"$out/inspect.err" || status=$?
  [ "$status" = 1 ] || fail "$1 $2: exit code $status, expected 1"
  [ "$(cat "$out/inspect.err")" = "grelm-inspect: $2: $3" ] || fail "$1 $2: message '$(cat "$out/inspect.err")'"
}

for name in Typical_TopDown_example multi_world value_order; do
  check level "$fixtures/ldtk/$name.ldtk" "$expected/level-$name.json"
done
check level "$fixtures/ldtk/external/Project.ldtk" "$expected/level-Project.json"
for name in textured_quad.glb wall.gltf base64.gltf shared_texture.gltf interleaved.glb; do
  check model "$fixtures/gltf/$name" "$expected/model-${name/./-}.json"
done

# The game's level loader, run from the game folder (it loads the models):
# every entity it spawns for the shipped Level_2, computed a second way.
if ! (cd "$game_dir" && "$tool" world resources/MainLevel.ldtk Level_2) >"$out/inspect-world.json" 2>"$out/inspect.err"; then
  fail "world Level_2: $(cat "$out/inspect.err")"
elif ! python3 "$expected/world_expected.py" "$game_dir/resources/MainLevel.ldtk" Level_2 "$out/inspect-world.json"; then
  fail "world Level_2: report differs from the level file"
fi
refuses world "$fixtures/ldtk/placement.ldtk" \
  "LDtkLoader exception (in ldtk::Level::getLayer): layer \"Walls\" not found in level \"Level_1\"" Level_1

refuses model "$fixtures/gltf/index32.gltf" "[GLTF PARSER]: unsupported index type"
refuses model "$fixtures/gltf/no_texcoords.gltf" "[GLTF PARSER]: missing vertex texcoords"
refuses model "$fixtures/gltf/none.glb" "$fixtures/gltf/none.glb: cannot open the file"
refuses level "$fixtures/ldtk/none.ldtk" \
  "LDtkLoader exception (in ldtk::World::loadFromFile): $fixtures/ldtk/none.ldtk: cannot open the file"
status=0
"$tool" level >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a wrong command line gives exit code $status, expected 2"

[ "$failures" = 0 ] || exit 1
echo "grelm-inspect: all reports match"
