#!/usr/bin/env bash
# The game's window shows the background through the present pass: the clear
# colour (46, 139, 87) tone-mapped, vignetted, gamma-corrected and dithered.
# Checks a point below the home screen's menu on the centre line, the middle
# of the left edge and the top-left corner of a screenshot against the
# formulas (within 2 per channel).
source "$(dirname "$0")/lib.bash"
game_dir="$1"
out="$2"
log="$out/e2e-present.log"
shot="$out/e2e-present.png"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT
# The full frame (largest anti-aliasing, 100 %), as on a graphics card,
# whatever the defaults of this machine's driver.
start_command "$game_dir" "$log" ./Sandbox --msaa max --render-scale 100
# Frames are slow on a software renderer: wait for the first one, then a few more.
for _ in $(seq 300); do grep -q "First frame presented" "$log" && break; sleep 0.1; done
grep -q "First frame presented" "$log" || fail "no frame was presented within 30 s"
sleep 1
# The screen's content under the window (a GL window's own image reads back black).
read -r wx wy ww wh < <(window_rect)
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$shot"

size=$(identify -format "%wx%h" "$shot")
[ "$size" = 1920x1080 ] || fail "screenshot is $size"

# expected <x> <y>: "r g b" the present pass writes over the clear colour.
expected() {
  awk -v x="$1" -v y="$2" 'BEGIN {
    w = 1920; h = 1080; split("0.18039216 0.54509807 0.34117648", clear, " ");
    u = (x + 0.5) / w; v = (y + 0.5) / h;
    vx = u * 1.5 - 0.75; vy = (v - 0.5) * 1.5 * h / w; r = vx * vx + vy * vy; vig = 1 - r * r;
    t = x * 0.75487769 + y * 0.56984031; q = (t - int(t)) * 2 - 1;
    s = (q == 0) ? -1 : q / sqrt(q < 0 ? -q : q); e = s - (q > 0 ? 1 : (q < 0 ? -1 : 0));
    for (i = 1; i <= 3; i++) {
      c = (1 - exp(-clear[i])) * vig; c = exp(log(c) * 0.44776186) * 255 + e;
      printf "%d ", int(c + 0.5);
    }
  }'
}

for point in "960 900" "0 540" "0 0"; do
  read -r x y <<<"$point"
  read -r r g b <<<"$(convert "$shot" -format "%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]" info:)"
  read -r er eg eb <<<"$(expected "$x" "$y")"
  for pair in "$r $er" "$g $eg" "$b $eb"; do
    read -r got want <<<"$pair"
    diff=$(( got > want ? got - want : want - got ))
    [ "$diff" -le 2 ] || fail "pixel ($x, $y) is ($r, $g, $b), expected ($er, $eg, $eb)"
  done
  echo "pixel ($x, $y): ($r, $g, $b), expected ($er, $eg, $eb)"
done

xdotool key Escape
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "exit code $GAME_STATUS"
