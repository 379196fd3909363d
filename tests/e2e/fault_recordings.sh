#!/usr/bin/env bash
# Hostile recordings and record paths, headless (no display needed):
# - --replay of /dev/zero, a directory, a FIFO and a sparse 2 GiB file ends
#   within 5 s with exit 1 naming the path, in under 200 MB of memory;
# - --record into a folder that does not exist exits 1 within 2 s, before
#   playing; a second run recording into the same path is refused;
# - SIGINT during a long replay ends it within 2 s with exit 0.
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$(cd "$2" && pwd)/e2e-fault-recordings"
rm -rf "$out"
mkdir -p "$out"
log="$out/log"
trap 'kill "${GAME_PID:-}" "${FIRST_PID:-}" 2>/dev/null || true; rm -rf "$out/fifo" "$out/sparse.grec"' EXIT

# Runs the game headless in its folder; sets STATUS, SECONDS_TAKEN, PEAK_KB.
run_headless() {
  local start end
  start=$(date +%s%N)
  set +e
  (cd "$game_dir" && exec /usr/bin/time -f "peak %M" -o "$out/time" timeout 20 ./Sandbox --headless "$@") >"$log" 2>&1
  STATUS=$?
  set -e
  end=$(date +%s%N)
  SECONDS_TAKEN=$(( (end - start) / 1000000 ))
  PEAK_KB=$(awk '/^peak/{print $2}' "$out/time")
}

mkdir -p "$out/dir"
mkfifo "$out/fifo"
printf 'GRELMREC\x02\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$out/sparse.grec"
truncate -s 2147483648 "$out/sparse.grec"
for path in /dev/zero "$out/dir" "$out/fifo" "$out/sparse.grec"; do
  run_headless --replay "$path"
  [ "$STATUS" = 1 ] || fail "--replay $path: exit code $STATUS, expected 1: $(cat "$log")"
  grep -q "^Recording $path: \|^Replay $path differs" "$log" || fail "--replay $path: the path is not named: $(cat "$log")"
  [ "$SECONDS_TAKEN" -lt 5000 ] || fail "--replay $path took $SECONDS_TAKEN ms"
  [ "$PEAK_KB" -lt 204800 ] || fail "--replay $path peaked at $PEAK_KB KB"
  echo "--replay $path: exit 1 in $SECONDS_TAKEN ms, peak $((PEAK_KB / 1024)) MB: $(head -n 1 "$log")"
done
grep -q "not a regular file" <(run_headless --replay "$out/dir"; cat "$log") || fail "a directory is not called one"

run_headless --record /nonexistent/dir/x
[ "$STATUS" = 1 ] || fail "--record /nonexistent/dir/x: exit code $STATUS: $(cat "$log")"
[ "$SECONDS_TAKEN" -lt 2000 ] || fail "--record /nonexistent/dir/x took $SECONDS_TAKEN ms"
grep -q "^Recording /nonexistent/dir/x: cannot be written" "$log" || fail "no clear message: $(cat "$log")"
echo "--record /nonexistent/dir/x: exit 1 in $SECONDS_TAKEN ms: $(cat "$log")"

# Two runs recording into one path: the second is refused, the first keeps its file.
recording="$out/run.grec"
(cd "$game_dir" && exec ./Sandbox --headless --seed 3 --record "$recording") >"$out/first.log" 2>&1 &
FIRST_PID=$!
sleep 1
run_headless --seed 4 --record "$recording"
[ "$STATUS" = 1 ] || fail "a second run recording into the same path: exit code $STATUS: $(cat "$log")"
grep -q "another run is recording into it" "$log" || fail "the second run's message: $(cat "$log")"
sleep 1
kill -s INT "$FIRST_PID"
GAME_PID=$FIRST_PID
wait_game 2
[ "$GAME_STATUS" = 0 ] || fail "SIGINT while recording: exit code $GAME_STATUS: $(cat "$out/first.log")"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$out/first.log")
echo "two writers: the second refused, the first recorded $frames frames"

# SIGINT during the replay of that long recording: ends within 2 s, exit 0.
(cd "$game_dir" && exec ./Sandbox --headless --replay "$recording") >"$log" 2>&1 &
GAME_PID=$!
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the replay of $frames frames ended within 1 s: $(cat "$log")"
kill -s INT "$GAME_PID"
wait_game 2
[ "$GAME_STATUS" = 0 ] || fail "SIGINT during a replay: exit code $GAME_STATUS: $(cat "$log")"
grep -q "stopped by a signal after" "$log" || fail "the replay did not say it was stopped: $(cat "$log")"
cat "$log"

# A sparse 2 GiB file under this build's own header (so that it gets past
# the version check): read frame by frame, it parts at frame 0 at once.
header_bytes=$((25 + $(od -An -tu1 -j24 -N1 "$recording")))
head -c "$header_bytes" "$recording" >"$out/sparse.grec"
truncate -s 2147483648 "$out/sparse.grec"
run_headless --replay "$out/sparse.grec"
[ "$STATUS" = 1 ] || fail "--replay of a sparse file: exit code $STATUS: $(cat "$log")"
grep -q "differs at frame 0" "$log" || fail "--replay of a sparse file: $(cat "$log")"
[ "$SECONDS_TAKEN" -lt 5000 ] || fail "--replay of a sparse file took $SECONDS_TAKEN ms"
[ "$PEAK_KB" -lt 204800 ] || fail "--replay of a sparse file peaked at $PEAK_KB KB"
echo "--replay of a sparse file with this build's header: exit 1 in $SECONDS_TAKEN ms, peak $((PEAK_KB / 1024)) MB: $(grep differs "$log")"
