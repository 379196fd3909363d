#!/usr/bin/env bash
# scripts/deb-src-entries on a deb822 file and a one-line list holding the
# cases that matter: comments, deb-src and disabled entries skipped, options
# with signed-by kept, a broken line ignored; and nothing printed (no error)
# for lists without a deb entry.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fixtures="$root/tests/fixtures/apt"
got="$("$root/scripts/deb-src-entries" "$fixtures/mirror.sources" "$fixtures/sources.list")"
if ! diff -u "$fixtures/expected.sources" <(printf '%s\n' "$got"); then
  echo "FAIL: deb-src entries differ from $fixtures/expected.sources"
  exit 1
fi
none="$("$root/scripts/deb-src-entries" /nonexistent.list "$fixtures/expected.sources")"
if [ -n "$none" ]; then
  echo "FAIL: lists without deb entries gave: $none"
  exit 1
fi
echo "deb-src entries: ok"
