#!/usr/bin/env bash
# The GL kit and the GL renderer compile for the web (em++, OpenGL ES 3.0
# headers, warnings as errors) against the prefix scripts/web-deps built:
# desktop-only GL calls must stay behind GRM_GL_ES_ONLY. Skipped (77) where
# the web toolchain or its prefix is not built; it builds nothing itself.
#   tests/web/gfx_compiles.sh <output-dir>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$1/web-gfx"
prefix="$("$root/scripts/web-deps" --cached 2>/dev/null)" || { echo "no web prefix: skipped"; exit 77; }
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
rm -rf "$out"
mkdir -p "$out/include"
# Header-only libraries the engine uses, from Debian's packages as they are.
ln -s /usr/include/glm "$out/include/glm"
ln -s /usr/include/nlohmann "$out/include/nlohmann"
flags=(-std=c++20 -fexceptions -O0 -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
       -DGLM_FORCE_CTOR_INIT -I"$root/Grelm/src" -isystem "$prefix/include/SDL2"
       -isystem "$prefix/include/imgui" -isystem "$prefix/include/imgui/backends" -isystem "$out/include")
failed=0
for source in "$root"/Grelm/src/Graphics/Gfx/*.cpp "$root/Grelm/src/Graphics/GLRenderer.cpp"; do
  name="$(basename "$source" .cpp)"
  if ! em++ "${flags[@]}" -c "$source" -o "$out/$name.o" > "$out/$name.log" 2>&1; then
    echo "FAIL: $source"
    grep -m 5 "error" "$out/$name.log" || true
    failed=1
  fi
done
[ $failed = 0 ] && echo "GL kit compiles for the web: ok"
exit $failed
