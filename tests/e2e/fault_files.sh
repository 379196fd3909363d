#!/usr/bin/env bash
# Missing and corrupt content files, in a copy of the game folder:
#  - a sound effect missing or corrupt: named in a warning; the game plays on
#    (a level, a shot, a pick-up sound) and ends with exit code 0;
#  - the player's model missing (named in an error) or corrupt (the loader's
#    error); the level is played without it and the game ends with exit code 0;
#  - the level project missing or cut short: the game stops at start-up with
#    a message naming the file and exit code 1 (never a crash).
source "$(dirname "$0")/lib.bash"
game_dir="$(cd "$1" && pwd)"
out="$(cd "$2" && pwd)"
dir="$out/e2e-fault-files"
log="$out/e2e-fault-files.log"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT

fresh_copy() { copy_game "$game_dir" "$dir"; }

# Starts a level in the copy, walks and fires, then quits with Escape.
play_through() {
  local what="$1" expect="$2"
  start_game "$dir" "$log"
  sleep 2
  click_start_game   # "Start Game"
  sleep 3
  xdotool keydown w sleep 1 keyup w mousemove --window "$GAME_WINDOW" 700 300 mousedown 1 sleep 1.5 mouseup 1
  sleep 1
  kill -0 "$GAME_PID" 2>/dev/null || fail "$what: the game ended: $(cat "$log")"
  grep -qF "$expect" "$log" || fail "$what: nothing in the log names $expect: $(cat "$log")"
  quit_cleanly "$what"
  echo "$what: $(grep -m1 -F "$expect" "$log")"
}

fresh_copy
rm "$dir/resources/sfx-spell-ray-fire.mp3"
play_through "missing shot sound" "sfx-spell-ray-fire.mp3"

fresh_copy
head -c 700 /dev/urandom >"$dir/resources/sfx-spell-ray-fire.mp3"
play_through "corrupt shot sound" "sfx-spell-ray-fire.mp3"

fresh_copy
rm "$dir/resources/models/DungeonCharacters/character_mage.gltf"
play_through "missing player model" "character_mage.gltf"

fresh_copy
printf '{"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 7}}]}]}' \
  >"$dir/resources/models/DungeonCharacters/character_mage.gltf"
# The loader's messages are fixed texts that do not name the file.
play_through "corrupt player model" "[GLTF PARSER]: invalid accessor index 7"

stops() {
  local what="$1" expect="$2"
  set +e
  (cd "$dir" && SDL_AUDIODRIVER=dummy timeout 30 ./Sandbox) >"$log" 2>&1
  local status=$?
  set -e
  [ "$status" = 1 ] || fail "$what: exit code $status, expected 1: $(cat "$log")"
  grep -qF "$expect" "$log" || fail "$what: the message does not name $expect: $(cat "$log")"
  echo "$what: $(grep -m1 -F "$expect" "$log")"
}

fresh_copy
rm "$dir/resources/MainLevel.ldtk"
stops "missing level project" "MainLevel.ldtk"

fresh_copy
head -c 5000 "$game_dir/resources/MainLevel.ldtk" >"$dir/resources/MainLevel.ldtk"
stops "level project cut short" "MainLevel.ldtk"
