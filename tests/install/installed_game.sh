#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a game that runs from any
# folder: the installed files are where a Linux desktop looks for them and
# pass the desktop-entry, AppStream and manual-page checkers; started from an
# unrelated folder under the X display, the game finds its resources in the
# prefix, opens its window (plain, --windowed, --fullscreen), keeps its GUI
# settings in the XDG config folder only, and Escape ends it with exit code 0.
#   installed_game.sh <cmake> <build-dir> <output-dir>
source "$(dirname "$0")/../e2e/lib.bash"
source "$(dirname "$0")/lib.bash"
cmake="$1"
build="$2"
out="$3/install-game"
rm -rf "$out"
mkdir -p "$out/elsewhere" "$out/home"
prefix="$out/prefix"

keeping_install_manifest "$build" "$cmake" --install "$build" --prefix "$prefix" >"$out/install.log" ||
  fail "cmake --install: $(cat "$out/install.log")"

# The installed files.
app=org.grelm.grelm
[ -x "$prefix/bin/grelm" ] || fail "no executable bin/grelm"
[ -f "$prefix/share/grelm/resources/MainLevel.ldtk" ] || fail "no level project in share/grelm/resources"
[ -f "$prefix/share/grelm/resources/models/DungeonCharacters/character_mage.gltf" ] || fail "no models in share/grelm/resources"
[ -f "$prefix/share/grelm/resources/sfx-magic2.mp3" ] || fail "no sounds in share/grelm/resources"
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/grelm.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is $(identify -format '%wx%h' "$icon")"
done
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
man="$prefix/share/man/man6/grelm.6"
for file in "$desktop" "$metainfo" "$man"; do [ -f "$file" ] || fail "missing $file"; done

# The checkers: no warnings either.
desktop-file-validate "$desktop" >"$out/desktop-file-validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$out/desktop-file-validate.log")"
[ ! -s "$out/desktop-file-validate.log" ] || fail "desktop-file-validate: $(cat "$out/desktop-file-validate.log")"
appstreamcli validate --no-net --pedantic "$metainfo" >"$out/appstreamcli.log" 2>&1 || fail "appstreamcli: $(cat "$out/appstreamcli.log")"
grep -q "Validation was successful" "$out/appstreamcli.log" || fail "appstreamcli: $(cat "$out/appstreamcli.log")"
grep -qE '^[EWIP]: ' "$out/appstreamcli.log" && fail "appstreamcli remarks: $(cat "$out/appstreamcli.log")"
MANWIDTH=80 man --warnings -l "$man" >"$out/man.txt" 2>"$out/man-warnings.log" || fail "man: $(cat "$out/man-warnings.log")"
[ ! -s "$out/man-warnings.log" ] || fail "man page warnings: $(cat "$out/man-warnings.log")"
grep -q -- "--windowed" "$out/man.txt" || fail "the man page does not describe --windowed"

# play <name> <options...>: starts the installed game from an unrelated folder.
play() {
  local name="$1"
  shift
  start_command "$out/elsewhere" "$out/$name.log" env HOME="$out/home" "$prefix/bin/grelm" "$@"
}
quit() {
  local name="$1"
  xdotool key Escape
  wait_game 30
  [ "$GAME_STATUS" = 0 ] || fail "$name: exit code $GAME_STATUS: $(cat "$out/$name.log")"
  grep -qxF "[info] Resources: $prefix/share/grelm/resources" "$out/$name.log" ||
    fail "$name: the resource folder was not logged: $(cat "$out/$name.log")"
  [ "$(grep -c 'Resources: ' "$out/$name.log")" = 1 ] || fail "$name: the resource folder was logged more than once"
}

# 1. No options, XDG_CONFIG_HOME set: a 1920 x 1080 window.
export XDG_CONFIG_HOME="$out/xdg-config"
play plain
read -r _ _ w h < <(window_rect)
[ "${w}x${h}" = 1920x1080 ] || fail "plain: client area ${w}x${h}"
quit plain
[ -f "$XDG_CONFIG_HOME/grelm/imgui.ini" ] || fail "no settings file in \$XDG_CONFIG_HOME/grelm/"

# 2. --windowed and --mute, XDG_CONFIG_HOME unset: ~/.config/grelm/.
unset XDG_CONFIG_HOME
play windowed --windowed 800x600 --mute
read -r _ _ w h < <(window_rect)
[ "${w}x${h}" = 800x600 ] || fail "--windowed 800x600: client area ${w}x${h}"
quit windowed
grep -qxF "[info] Sound is muted" "$out/windowed.log" || fail "--mute: sound was not muted"
[ -f "$out/home/.config/grelm/imgui.ini" ] || fail "no settings file in ~/.config/grelm/"

# 3. --fullscreen: the window covers the screen.
play fullscreen --fullscreen
screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
wait_rect "0 0 ${screen/x/ }" 10 || fail "--fullscreen: window at '$(window_rect)', screen $screen"
quit fullscreen

# The game wrote nothing into the folder it was started from or its data.
[ -z "$(ls -A "$out/elsewhere")" ] || fail "files in the working folder: $(ls -A "$out/elsewhere")"
[ -z "$(find "$prefix" -name imgui.ini)" ] || fail "a settings file in the prefix: $(find "$prefix" -name imgui.ini)"
echo "installed into $prefix ($(du -sh "$prefix" | cut -f1)); three runs from another folder ended with exit code 0"
