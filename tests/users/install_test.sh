#!/usr/bin/env bash
# cmake --install puts the program and its tools into bin/ and the manual
# page into share/man/man1/ under the prefix, the package of the tools into
# share/velkor/python/, the gnuplot scripts into share/velkor/gnuplot/ and the
# examples into share/velkor/examples/; velkor-compare, velkor-ev and velkor-data beside the
# program find their package and the module velkor without being told.  From the prefix alone, with only the system's PATH,
# the installed programs run the worked example and the quick start, and the
# installed checker passes their sessions.  The installed tools print the
# version of project() (VERSION) with --version.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR PREFIX VERSION
set -u
cmake=$1
build=$2
source=$3
prefix=$4
version=$5
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" > /dev/null || { echo "cmake --install failed"; exit 1; }
fail=0
[ -x "$prefix/bin/velkor" ] || { echo "no bin/velkor"; fail=1; }
for tool in velkor-data velkor-plot; do
  [ -x "$prefix/bin/$tool" ] && cmp -s "$prefix/bin/$tool" "$source/tools/$tool" \
    || { echo "bin/$tool missing, not executable or not tools/$tool"; fail=1; }
done
# The installed converter runs from the prefix with its own --help.
PATH=/usr/bin:/bin "$prefix/bin/velkor-data" --help | grep -q '^usage: velkor-data' \
  || { echo "bin/velkor-data --help does not run"; fail=1; }
cmp -s "$prefix/share/man/man1/velkor.1" "$source/doc/velkor.1" \
  || { echo "share/man/man1/velkor.1 missing or not the manual page"; fail=1; }
[ -x "$prefix/bin/velkor-compare" ] && cmp -s "$prefix/bin/velkor-compare" "$source/tools/velkor-compare" \
  || { echo "bin/velkor-compare missing, not executable or not tools/velkor-compare"; fail=1; }
[ -x "$prefix/bin/velkor-ev" ] && cmp -s "$prefix/bin/velkor-ev" "$source/tools/velkor-ev" \
  || { echo "bin/velkor-ev missing, not executable or not tools/velkor-ev"; fail=1; }
[ -x "$prefix/bin/velkor-check-answers" ] \
  && cmp -s "$prefix/bin/velkor-check-answers" "$source/tools/velkor-check-answers" \
  || { echo "bin/velkor-check-answers missing, not executable or not tools/velkor-check-answers"; fail=1; }
for script in plot_pvk.gp plot_ff.gp; do
  cmp -s "$prefix/share/velkor/gnuplot/$script" "$source/tools/$script" \
    || { echo "share/velkor/gnuplot/$script missing or not tools/$script"; fail=1; }
done
# The examples, file for file.
examples=share/velkor/examples
(cd "$source/examples" && find pv pvt edges quickstart ev -type f | sort) > "$prefix/.want"
(cd "$prefix/$examples" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) > "$prefix/.got"
cmp -s "$prefix/.want" "$prefix/.got" || { echo "$examples holds:"; cat "$prefix/.got"; fail=1; }
while read -r file; do
  cmp -s "$source/examples/$file" "$prefix/$examples/$file" || { echo "$examples/$file differs"; fail=1; }
done < "$prefix/.want"
rm -f "$prefix/.want" "$prefix/.got"
# Every unit of the tools' package and the project's version, and nothing
# else (no byte code).
package=share/velkor/python/velkor_tools
for unit in "$source"/tools/velkor_tools/*.py; do
  cmp -s "$prefix/$package/${unit##*/}" "$unit" || { echo "$package/${unit##*/} missing or differs"; fail=1; }
done
printf '%s\n' "$version" | cmp -s - "$prefix/$package/VERSION" \
  || { echo "$package/VERSION missing or not $version"; fail=1; }
extra=$(cd "$prefix/$package" 2>/dev/null && ls -A | grep -v '\.py$' | grep -vx VERSION)
[ -z "$extra" ] || { echo "$package holds more than the units: $extra"; fail=1; }
# The installed tools name the version, from the prefix alone.
for tool in velkor-plot velkor-compare velkor-ev velkor-check-answers; do
  printf '%s %s\n' "$tool" "$version" | cmp -s - <(PATH=/usr/bin:/bin "$prefix/bin/$tool" --version 2>&1) \
    || { echo "bin/$tool --version does not print $tool $version"; fail=1; }
done
# The installed velkor-compare computes through the module installed beside it
# (where the module is built, and imports: a module built with the sanitizers
# needs their runtimes preloaded).
site=$(ls -d "$prefix"/lib/python3*/*-packages 2> /dev/null | head -n 1)
module=0
[ -n "$site" ] && PYTHONPATH=$site /usr/bin/python3 -c 'import velkor' 2> /dev/null && module=1
if [ $module = 1 ]; then
  PATH=/usr/bin:/bin "$prefix/bin/velkor-compare" "$source/examples/pv/pv.dat" 2>&1 \
    | grep -q '^Order the tests choose (closed testing, 5 % family-wise):' \
    || { echo "the installed velkor-compare did not compare through the module beside it"; fail=1; }
  [ ! -e "$prefix/$package/__pycache__" ] || { echo "the installed velkor-compare wrote byte code"; fail=1; }
  # And velkor-ev its example, from the installed examples.
  PATH=/usr/bin:/bin "$prefix/bin/velkor-ev" "$prefix/$examples/ev/ev.csv" 2>&1 \
    | grep -q '^ev.csv: BM3 E(V) of 9 energies' \
    || { echo "the installed velkor-ev did not fit through the module beside it"; fail=1; }
fi
# The worked example and the quick start, from the prefix: the session runs to
# EXIT, the checker beside velkor passes it, the gnuplot script draws the table.
run=$prefix/.run
rm -rf "$run" && mkdir -p "$run"
cp -r "$prefix/$examples/pv" "$prefix/$examples/quickstart" "$run/"
(cd "$run/pv" && PATH="$prefix/bin:/usr/bin:/bin" velkor < session.txt > session.out) \
  || { echo "the installed velkor did not run the pv session to EXIT"; fail=1; }
grep -q 'DATA WRITTEN TO FILE pv_ff.csv' "$run/pv/session.out" \
  || { echo "the pv session did not write its tables"; fail=1; }
if command -v python3 > /dev/null; then
  (cd "$run/pv" && PATH=/usr/bin:/bin "$prefix/bin/velkor-check-answers" session.txt pv.dat > check.out) \
    || { echo "the installed velkor-check-answers did not pass the pv session:"; cat "$run/pv/check.out"; fail=1; }
  # velkor-data reads through the module installed beside it.
  if [ $module = 1 ]; then
    (cd "$run/quickstart" && PATH="$prefix/bin:/usr/bin:/bin" \
       && velkor-data --session bm3.txt pv.csv pv.dat && velkor < bm3.txt > bm3.out \
       && velkor-check-answers bm3.txt pv.dat > check.out) \
      || { echo "the quick start failed with the installed tools"; fail=1; }
  fi
fi
if command -v gnuplot > /dev/null; then
  (cd "$run/pv" && gnuplot -c "$prefix/share/velkor/gnuplot/plot_pvk.gp" pv_pvk.csv pv_pvk.png pv.dat \
     && [ -s pv_pvk.png ]) || { echo "the installed plot_pvk.gp drew no picture"; fail=1; }
fi
rm -rf "$run"
exit $fail
