# Helpers for the installing and packaging tests.

# keeping_install_manifest <build-dir> <command...>: runs the command (an
# install or cpack from that build folder), which writes the folder's
# install_manifest.txt, and puts back the user's own manifest (the list
# uninstalling relies on), or removes the test's.
keeping_install_manifest() {
  local manifest="$1/install_manifest.txt" saved
  shift
  saved=$(mktemp)
  [ -f "$manifest" ] && cp "$manifest" "$saved" || rm -f "$saved"
  local status=0
  "$@" || status=$?
  if [ -f "$saved" ]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
  return "$status"
}
