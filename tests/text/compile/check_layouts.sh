#!/usr/bin/env bash
# A layout is checked when the program is compiled: the well-formed literal
# compiles, the malformed one fails with the parser's diagnostic.
set -u
cxx=$1; src=$2; file=$3
"$cxx" -std=c++20 -fsyntax-only -I "$src" "$file" || { echo "well-formed layout did not compile"; exit 1; }
if out=$("$cxx" -std=c++20 -fsyntax-only -I "$src" -DVELKOR_MALFORMED "$file" 2>&1); then
  echo "malformed layout compiled"; exit 1
fi
grep -q "layoutError" <<<"$out" || { echo "failure does not come from the layout check:"; echo "$out" | head; exit 1; }
exit 0
