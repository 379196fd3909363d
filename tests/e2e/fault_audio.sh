#!/usr/bin/env bash
# No audio device: the game warns once, carries on with silent sound, plays
# a level and ends with exit code 0. SDL is pointed at a driver that cannot
# open (as on a machine without a sound card) and, separately, at the ALSA
# default of this sound-card-less machine.
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$(cd "$2" && pwd)"
log="$out/e2e-fault-audio.log"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT

for driver in alsa pulseaudio; do
  SDL_AUDIODRIVER="$driver" start_game "$game_dir" "$log"
  sleep 2
  click_start_game   # "Start Game": battle music, shots
  xdotool keydown w sleep 1 keyup w mousedown 1 sleep 1 mouseup 1
  sleep 1
  kill -0 "$GAME_PID" 2>/dev/null || fail "$driver: the game ended without sound: $(cat "$log")"
  grep -qE "No sound device|Sound is off" "$log" || fail "$driver: no warning about the missing sound device: $(cat "$log")"
  quit_cleanly "$driver"
  echo "$driver: $(grep -m1 -E 'No sound device|Sound is off' "$log"); played on, exit code 0"
done
