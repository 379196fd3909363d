#!/usr/bin/env bash
# The built game's command line, without a display: --help and --version
# print and exit 0; an unknown option and a bad value print a clear message on
# standard error and exit 2 before anything starts; an executable with no
# resources anywhere names the places it looked at and exits 1.
set -euo pipefail
build="$1"
out="$2/install-command-line"
rm -rf "$out"
mkdir -p "$out"
game="$build/game/Sandbox"
fail() { echo "FAIL: $*" >&2; exit 1; }

# run <name> <dir> <command...>: sets STATUS; output in $out/<name>.out/.err
run() {
  local name="$1" dir="$2"
  shift 2
  set +e
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     HOME="$out/home" timeout 20 "$@") >"$out/$name.out" 2>"$out/$name.err"
  STATUS=$?
  set -e
}

run help "$out" "$game" --help
[ "$STATUS" = 0 ] || fail "--help: exit code $STATUS"
[ ! -s "$out/help.err" ] || fail "--help wrote to standard error: $(cat "$out/help.err")"
head -n 1 "$out/help.out" | grep -qx 'Usage: Sandbox \[OPTION\]\.\.\.' || fail "--help: $(head -n 1 "$out/help.out")"
for option in --fullscreen '--windowed WxH' --mute --help --version; do
  grep -q -- "^  $option " "$out/help.out" || fail "--help does not list $option"
done
# The help names the places resources are looked for, the build's own first.
grep -qF "$(cd "$build/game" && pwd)/resources" "$out/help.out" || fail "--help does not name the resource folders"

run version "$out" "$game" --version
[ "$STATUS" = 0 ] || fail "--version: exit code $STATUS"
grep -qxE 'Grelm [0-9]+\.[0-9]+(\.[0-9]+)*' "$out/version.out" || fail "--version printed '$(cat "$out/version.out")'"

check_error() {
  local name="$1" expected="$2"
  shift 2
  run "$name" "$out" "$game" "$@"
  [ "$STATUS" = 2 ] || fail "$*: exit code $STATUS, expected 2"
  [ ! -s "$out/$name.out" ] || fail "$*: wrote to standard output"
  head -n 1 "$out/$name.err" | grep -qxF "$expected" || fail "$*: said '$(cat "$out/$name.err")'"
  grep -qxF "Try 'Sandbox --help' for more information." "$out/$name.err" || fail "$*: no hint to --help"
}
check_error bad-option "Sandbox: unknown option '--fly'" --fly
check_error bad-value "Sandbox: invalid size 'bigxsmall' for --windowed: expected WIDTHxHEIGHT in pixels, each from 64 to 16384 (e.g. 1280x720)" --windowed bigxsmall
check_error no-value "Sandbox: option '--windowed' needs a value (WxH)" --mute --windowed

# A lone executable, started from a folder without resources: exit 1 and the
# three places, in order.
mkdir -p "$out/lone/bin" "$out/lone/elsewhere"
cp "$game" "$out/lone/bin/grelm"
run missing "$out/lone/elsewhere" "$out/lone/bin/grelm"
[ "$STATUS" = 1 ] || fail "without resources: exit code $STATUS, expected 1"
cat >"$out/missing.expected" <<END
grelm: cannot find the game's resources (a folder resources/ holding MainLevel.ldtk); looked in:
  $out/lone/elsewhere/resources
  $out/lone/bin/resources
  $out/lone/share/grelm/resources
END
diff "$out/missing.expected" "$out/missing.err" || fail "without resources: unexpected message"
echo "command line: help, version, three errors (exit 2) and missing resources (exit 1) as expected"
