#!/usr/bin/env bash
# The engine's example program against the console program: the example fits
# examples/pv/pv.dat as examples/pv/session.txt does, and prints V0, K0 and K'
# with their ESDs; each must equal the console's final table to the digit.
# Usage: engine_example_test.sh path/to/velkor_fit_pv path/to/velkor examples-dir
set -eu
example=$1 velkor=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$examples/pv/." "$work/"
(cd "$work" && "$velkor" < session.txt > console.txt)
"$example" "$work/pv.dat" > "$work/example.txt"

fail=0
# Final-table rows of the console: label, refined flag, value, shift, ESD, ratio.
final=$(sed -n '/RESULTS AFTER FINAL REFINEMENT CYCLE/,/ESD/p' "$work/console.txt")
for pair in "Vo:V0" "Ko:K0" "Kp:K'"; do
  label=${pair%%:*} name=${pair#*:}
  expected=$(printf '%s\n' "$final" | awk -v l="$label" '$1 == l { print $3, $5 }')
  got=$(awk -v n="$name" '$1 == n { print $2, $4 }' "$work/example.txt")
  if [ -z "$expected" ] || [ "$expected" != "$got" ]; then
    echo "$name: console '$expected', example '$got'"
    fail=1
  fi
done
chi=$(sed -n 's/.*CHI^2 (WEIGHTED)= *\([0-9.]*\).*/\1/p' "$work/console.txt")
grep -q "^chi2w $chi after" "$work/example.txt" || { echo "chi2w: console $chi"; cat "$work/example.txt"; fail=1; }
exit $fail
