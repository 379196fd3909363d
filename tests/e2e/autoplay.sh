#!/usr/bin/env bash
# The autopilot plays the shipped game headless to the end screen through
# the last objective for a few seeds (exit code 0 and the JSON line), and the
# real binary replays one of those runs: twice with every frame matching, a
# copy with one frame's input changed (and its checksum made good) is named
# at that frame with exit code 1, a damaged copy is refused with a clear
# message and exit code 1, and a copy cut short replays its whole frames.
set -euo pipefail
game_dir="$(cd "$1" && pwd)"
out="$(cd "$2" && pwd)"
autoplay="$(dirname "$game_dir")/bin/grelm-autoplay"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$game_dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Replays $1 headless; sets message (its output) and status (its exit code).
replay() {
  set +e
  message="$(./Sandbox --headless --replay "$1" 2>&1)"
  status=$?
  set -e
}

seeds=(${GRELM_AUTOPLAY_SEEDS:-3 11 49})
rm -f "$out"/autoplay-*.rec
for seed in "${seeds[@]}"; do
  line="$("$autoplay" --seed "$seed" --record "$out/autoplay-$seed.rec" 2>"$out/autoplay-$seed.log")" ||
    fail "seed $seed did not finish: $line $(tail -n 5 "$out/autoplay-$seed.log")"
  echo "$line"
  python3 - "$line" "$seed" <<'PY' || fail "seed $seed: unexpected result line"
import json, sys
r = json.loads(sys.argv[1])
assert r["seed"] == int(sys.argv[2]), r
assert r["levels"] == ["Level_0", "Level_1", "Level_2"], r
assert r["ending"] == "objective" and r["health"] > 0 and r["non_finite"] == 0, r
PY
done

recording="$out/autoplay-${seeds[0]}.rec"
for pass in 1 2; do
  ./Sandbox --headless --replay "$recording" || fail "replay $pass of $recording did not match"
done

# One frame's move reversed, the checksum recomputed: named at that frame.
altered="$out/autoplay-altered.rec"
frame="$(python3 - "$recording" "$altered" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
count = struct.unpack_from("<Q", data, len(data) - 16)[0]  # the end record
header, size = 25 + data[24], 53
for i in range(count // 2, count):
    at = header + i * size + 4
    mx, my = struct.unpack_from("<ff", data, at)
    if mx != 0 or my != 0:
        struct.pack_into("<ff", data, at, -mx, -my)
        break
body = bytes(data[:-8])
h = 14695981039346656037
for b in body:
    h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
struct.pack_into("<Q", data, len(data) - 8, h)
open(sys.argv[2], "wb").write(data)
print(i)
PY
)"
replay "$altered"
echo "$message"
[ "$status" = 1 ] || fail "the altered recording gave exit code $status, expected 1"
grep -q "at frame $frame:" <<<"$message" || fail "the altered frame $frame is not named"

# A damaged copy (one byte flipped) is refused.
damaged="$out/autoplay-damaged.rec"
python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[100] ^= 0x5A; open(sys.argv[2], "wb").write(d)' "$recording" "$damaged"
replay "$damaged"
echo "flipped: $message"
[ "$status" = 1 ] || fail "flipped recording: exit code $status, expected 1"
grep -q "^Recording $damaged: " <<<"$message" || fail "flipped recording: no clear message"

# A copy cut short (a run killed while recording) replays its whole frames, with a note.
head -c 1000 "$recording" >"$damaged"
replay "$damaged"
echo "cut: $message"
[ "$status" = 0 ] || fail "cut recording: exit code $status, expected 0"
grep -q "^Recording $damaged: unfinished" <<<"$message" || fail "cut recording: no note that it is unfinished"
