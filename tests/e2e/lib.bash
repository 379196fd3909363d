# Helpers for the end-to-end scripts: start the game from its folder under the
# current X display, find its window, send keys, wait for it to end.
# Usage: source lib.bash; start_game <game-dir> <log>; ...
set -euo pipefail

fail() { echo "FAIL: $*" >&2; [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null; exit 1; }

start_game() {
  local dir="$1" log="$2"
  start_command "$dir" "$log" ./Sandbox
}

# Copies the game (executable and resources) from $1 into a fresh folder $2.
# A copy, not a link: the game also looks for resources next to its
# executable, which must be the copy's.
copy_game() {
  rm -rf "$2"
  mkdir -p "$2"
  cp -r "$1/resources" "$2/resources"
  cp "$1/Sandbox" "$2/Sandbox"
}

# Starts `command...` in `dir` (output to `log`) and waits for its window
# and its first frame.
start_command() {
  local dir="$1" log="$2"
  shift 2
  [ -n "${DISPLAY:-}" ] || fail "no DISPLAY (scripts/test starts Xvfb)"
  (cd "$dir" && exec "$@") >"$log" 2>&1 &
  GAME_PID=$!
  GAME_WINDOW=""
  for _ in $(seq 300); do
    # This game's own window, not one a previous test's game is still closing.
    GAME_WINDOW=$(xdotool search --all --pid "$GAME_PID" --name '^Grelm Engine$' 2>/dev/null | head -n 1 || true)
    [ -n "$GAME_WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$GAME_WINDOW" ] || fail "no window titled 'Grelm Engine' appeared within 30 s"
  # The window opens before the renderer has started; keys sent before the
  # first frame wait in the queue, and on a loaded machine start-up takes
  # seconds. Tests act once the first frame has been presented.
  for _ in $(seq 300); do
    grep -q "First frame presented" "$log" && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$log")"
    sleep 0.1
  done
  grep -q "First frame presented" "$log" || fail "no frame was presented within 30 s"
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
}

# Prints "x y width height" of the window's client area on the screen.
window_rect() {
  xwininfo -id "$GAME_WINDOW" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Waits up to $2 seconds until window_rect prints $1 (a key such as F11 takes
# effect in the game's next frame, which may take a while on a loaded machine).
# Returns 1 if it never does.
wait_rect() {
  local expected="$1" limit="$2" waited=0
  until [ "$(window_rect)" = "$expected" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -le $((limit * 10)) ] || return 1
  done
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS.
wait_game() {
  local limit="$1" waited=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -le $((limit * 20)) ] || fail "the game did not end within ${limit}s"
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
}

# Clicks the home screen's "Start Game" button (centre of the 1920 x 1080 client area).
click_start_game() {
  xdotool mousemove --window "$GAME_WINDOW" 960 490 sleep 0.3 click 1
}

# Ends the game with Escape and expects exit code 0 within 10 s; $1 names the case.
quit_cleanly() {
  xdotool key Escape
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$1: exit code $GAME_STATUS: $(cat "$log")"
}
