#!/usr/bin/env bash
# cpack builds the game's .deb: it holds the installed layout under /usr and
# nothing else, its executable is stripped, and its Depends field names the
# Debian package of every shared library the executable needs (found with
# objdump and dpkg -S), plus libgl1 for the OpenGL loaded at run time.
#   package.sh <cpack> <build-dir> <output-dir>
set -euo pipefail
cpack="$1"
build="$2"
out="$3/package"
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/lib.bash"

(cd "$build" && keeping_install_manifest . "$cpack" -G DEB -B "$out") >"$out/cpack.log" 2>&1 || fail "cpack: $(cat "$out/cpack.log")"
deb=$(find "$out" -maxdepth 1 -name 'grelm_*.deb')
[ -n "$deb" ] && [ "$(echo "$deb" | wc -l)" = 1 ] || fail "expected one grelm_*.deb, found: $deb"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = grelm ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
# The package names in Depends, one a line.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' >"$out/depends.txt"

# Contents: the installed layout, all under /usr.
dpkg-deb -c "$deb" | awk '{print $6}' >"$out/contents.txt"
grep -qvE '^\./usr(/|$)|^\./$' "$out/contents.txt" && fail "files outside /usr: $(grep -vE '^\./usr(/|$)|^\./$' "$out/contents.txt")"
for file in ./usr/bin/grelm ./usr/share/grelm/resources/MainLevel.ldtk ./usr/share/grelm/resources/quorvane-medieval-loop-one.mp3 \
            ./usr/share/grelm/resources/models/DungeonKit/wall.gltf.glb ./usr/share/applications/org.grelm.grelm.desktop \
            ./usr/share/metainfo/org.grelm.grelm.metainfo.xml ./usr/share/man/man6/grelm.6 \
            ./usr/share/icons/hicolor/16x16/apps/grelm.png ./usr/share/icons/hicolor/256x256/apps/grelm.png; do
  grep -qxF "$file" "$out/contents.txt" || fail "$file is not in the package"
done

# The executable: stripped, and every library it needs is depended on.
dpkg-deb -x "$deb" "$out/root"
binary="$out/root/usr/bin/grelm"
objdump -h "$binary" | grep -q '\.debug_' && fail "the packaged executable still has debug sections"
needed=$(objdump -p "$binary" | awk '/NEEDED/{print $2}')
[ -n "$needed" ] || fail "objdump found no NEEDED libraries"
for library in $needed; do
  path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ && !found {print $NF; found = 1}')
  [ -n "$path" ] || fail "$library is not installed on this machine"
  owner=""
  for candidate in "$path" "$(readlink -f "$path")" "${path/#\/usr\/lib/\/lib}" "${path/#\/lib/\/usr\/lib}"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | sed -n "1s/:.*//p") && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no Debian package owns $library ($path)"
  grep -qxF "$owner" "$out/depends.txt" || fail "$library comes from $owner, which Depends ($depends) lacks"
  echo "$library: $owner"
done
grep -qxF libgl1 "$out/depends.txt" || fail "Depends lacks libgl1: $depends"
"$binary" --version | grep -qE '^Grelm ' || fail "the packaged executable does not run"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, $(wc -l <"$out/contents.txt") entries; Depends: $depends"
