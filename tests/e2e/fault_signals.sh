#!/usr/bin/env bash
# SIGINT and SIGTERM end the game cleanly: the frame under way finishes, the
# engine tears down and the exit code is 0, in the real window on the home
# screen and in the middle of a level; a run being recorded still writes its
# recording, which then replays frame for frame.
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$(cd "$2" && pwd)"
log="$out/e2e-fault-signals.log"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT

for signal in INT TERM; do
  start_game "$game_dir" "$log"
  sleep 2
  kill -s "$signal" "$GAME_PID"
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "SIG$signal on the home screen: exit code $GAME_STATUS, expected 0: $(cat "$log")"
  echo "SIG$signal on the home screen: exit code 0"
done

# In a level: "Start Game" clicked, then the signal.
start_game "$game_dir" "$log"
sleep 2
click_start_game
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after Start Game: $(cat "$log")"
kill -s TERM "$GAME_PID"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "SIGTERM in a level: exit code $GAME_STATUS: $(cat "$log")"
echo "SIGTERM in a level: exit code 0"

# A recorded headless run stopped by SIGINT keeps its recording.
recording="$out/e2e-fault-signals.rec"
rm -f "$recording"
(cd "$game_dir" && exec ./Sandbox --headless --seed 7 --record "$recording") >"$log" 2>&1 &
GAME_PID=$!
sleep 3
kill -s INT "$GAME_PID"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "SIGINT while recording: exit code $GAME_STATUS: $(cat "$log")"
[ -s "$recording" ] || fail "no recording written after SIGINT: $(cat "$log")"
(cd "$game_dir" && ./Sandbox --headless --replay "$recording") >"$log" 2>&1 || fail "the recording does not replay: $(cat "$log")"
cat "$log"
