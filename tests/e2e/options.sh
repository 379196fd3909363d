#!/usr/bin/env bash
# The options screen and the settings file with the real game:
#  1. settings.ini full of random bytes: the game warns, plays, quits with 0
#     on Escape, and keeps the random bytes beside the repaired file;
#  2. another window taking the keyboard during play shows the pause window
#     (its "Quit Game" button ends the game);
#  3. home, "Options", music volume down, full screen on, "Back", quit: the
#     file holds what was changed and not the command line's window size;
#     started again the game is in full screen; pause, "Options", "Back",
#     "Unpause Game" resumes play.
# Window coordinates follow the menus' fixed layout (see the screens' code).
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$(cd "$2" && pwd)"
log="$out/e2e-options.log"
export XDG_CONFIG_HOME="$out/e2e-options-config"
settings="$XDG_CONFIG_HOME/grelm/settings.ini"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME/grelm"

# Clicks client pixel ($1, $2) of the game's window and gives the game time
# for a few frames (llvmpipe draws about a frame a second at 1920 x 1080).
click() {
  xdotool mousemove --window "$GAME_WINDOW" "$1" "$2" sleep 0.5 click 1
  sleep "${3:-3}"
}
# Waits up to $2 seconds for the game to end with code 0; $1 names the step.
expect_exit() {
  wait_game "$2"
  [ "$GAME_STATUS" = 0 ] || fail "$1: exit code $GAME_STATUS: $(cat "$log")"
}

# 1. Random bytes.
head -c 4096 /dev/urandom >"$out/e2e-options-random.bin"
cp "$out/e2e-options-random.bin" "$settings"
start_command "$game_dir" "$log" ./Sandbox --windowed 1280x720
grep -qF "[warning] Settings file $settings: " "$log" || fail "no warning naming the settings file: $(cat "$log")"
[ "$(grep -c '^\[warning\] Settings file' "$log")" = 1 ] || fail "more than one settings warning"
cmp -s "$out/e2e-options-random.bin" "$settings.damaged" || fail "the random bytes were not kept in $settings.damaged"
grep -qx "music_volume = 100" "$settings" || fail "no repaired settings file"
click 640 310 5 # "Start Game" in the 150 x 200 home window centred in 1280 x 720
quit_cleanly "random settings"

# 2. Focus taken during play: the pause window appears, and its "Quit Game"
# (in play a click there would only fire) ends the game.
start_command "$game_dir" "$log" ./Sandbox --windowed 1280x720
grep -q "Settings file" "$log" && fail "the repaired settings file still warns: $(cat "$log")"
click 640 310 5
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/{print $4}')"
sleep 3
click 640 435 0 # "Quit Game" of the 200 x 250 pause window
expect_exit "focus loss did not show the pause window" 20

# 3. Options from home (window 1280 x 720 from the command line).
start_command "$game_dir" "$log" ./Sandbox --windowed 1280x720
click 640 460      # "Options", below "Quit Game" in the home window
click 631 57       # "-" of "Music volume" in the 460 x 700 options window at (410, 10)
click 735 117 6    # "Full screen": on
read -r _ _ w h < <(window_rect)
[ "$w" != 1280 ] || fail "full screen did not switch on: $(window_rect)"
# The options window is centred again in the full-screen client area.
click $(( (w - 460) / 2 + 340 )) $(( (h - 700) / 2 + 655 )) # "Back"
quit_cleanly "options from home"
grep -qx "music_volume = 90" "$settings" || fail "music volume not saved: $(cat "$settings")"
grep -qx "fullscreen = true" "$settings" || fail "full screen not saved: $(cat "$settings")"
grep -qx "window_size = 1920x1080" "$settings" || fail "the command line's size was saved: $(cat "$settings")"
ls "$XDG_CONFIG_HOME/grelm" | grep -q "tmp" && fail "a temporary file was left: $(ls "$XDG_CONFIG_HOME/grelm")"

# Started again: full screen as left.
start_command "$game_dir" "$log" ./Sandbox
read -r x y w h < <(window_rect)
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
[ "$x $y ${w}x$h" = "0 0 $screen" ] || fail "not in full screen after restart: $(window_rect), screen $screen"
quit_cleanly "full screen restart"

# Pause, "Options", "Back", "Unpause Game" (in a 1280 x 720 window, where
# llvmpipe draws several frames a second).
start_command "$game_dir" "$log" ./Sandbox --windowed 1280x720
click 640 310 5 # "Start Game"
xdotool key space; sleep 3
click 640 510   # "Options" below the buttons of the 200 x 250 pause window at (540, 235)
click 750 665   # "Back"
click 640 285   # "Unpause Game"
# In play, space pauses again; only then does this click hit "Quit Game".
xdotool key space; sleep 3
click 640 435 0
expect_exit "Unpause Game after the options did not resume play" 30
grep -qx "fullscreen = true" "$settings" || fail "the command line's window was saved: $(cat "$settings")"
echo "options: random settings kept and repaired, focus loss paused, options saved and restored"
