#!/usr/bin/env bash
# The README's quick start, its commands as written: the CSV file of
# examples/quickstart is converted, fitted by the session velkor-data writes,
# and drawn.  The build line is left out (the test runs on a build already
# made): "$src" is a stand-in source tree whose build/velkor is the program
# under test.  The fit must end with status 0, keep its parameters (the log
# holds the final report) and, with Debian's matplotlib, give the figure.
#   quickstart_test.sh README.md SOURCE_DIR VELKOR WORKDIR
set -u
readme=$1
source=$2
velkor=$3
work=$4
rm -rf "$work"
mkdir -p "$work/src/build" "$work/home"
ln -s "$source/tools" "$source/examples" "$work/src/"
ln -s "$velkor" "$work/src/build/velkor"
# The indented block after the quick start heading, without its build line;
# its /tmp/quick becomes a folder of this test.
sed -n '/^## Quick start/,/^## /p' "$readme" | sed -n 's/^    //p' | sed '1d' \
  | sed "s|/tmp/quick|$work/quick|g" > "$work/commands"
[ "$(wc -l < "$work/commands")" = 4 ] || { echo "the quick start has not 4+1 lines:"; cat "$work/commands"; exit 1; }
# The figure needs Debian's matplotlib and the module velkor (which a build
# with the sanitizers cannot import without their runtimes preloaded).
drawable=0
/usr/bin/python3 -c 'import matplotlib, velkor' 2>/dev/null && drawable=1
[ $drawable = 1 ] || sed -i '/velkor-plot/d' "$work/commands"
fail=0
(cd "$work/src" && src=$PWD && set -e && source "$work/commands") > "$work/out" 2>&1 \
  || { echo "the quick start failed:"; cat "$work/out"; fail=1; }
q=$work/quick
grep -q '^FORMAT PRESS VOLUME$' "$q/pv.dat" || { echo "pv.dat has no FORMAT PRESS VOLUME line"; fail=1; }
grep -q 'RESULTS AFTER FINAL REFINEMENT CYCLE' "$q/bm3.out" || { echo "no final table in bm3.out"; fail=1; }
grep -q 'FITTING STATISTICS FOR 3 PARAMETERS FITTED TO  16 DATA' "$q/pv.log" \
  || { echo "the log has no statistics of the BM3 fit of 16 data"; fail=1; }
if [ $drawable = 1 ]; then
  [ -s "$q/pv_fit.png" ] && [ -s "$q/pv_fit.pdf" ] || { echo "no figure"; fail=1; }
elif [ $fail = 0 ]; then
  echo "Debian matplotlib or the module velkor cannot be imported: the figure is skipped"; exit 77
fi
exit $fail
