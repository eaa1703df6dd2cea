#!/usr/bin/env bash
# Configuring where GoogleTest and Google Benchmark cannot be found: a plain
# configure (the program alone) succeeds; with the tests or the benchmarks on,
# it stops with one error that names the Debian package of each library missing.
#   configure_test.sh CMAKE SOURCE_DIR WORKDIR
set -u
cmake=$1
source=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail=0
absent=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli)
"$cmake" -S "$source" -B "$work/plain" "${absent[@]}" > "$work/plain.log" 2>&1 \
  || { echo "a plain configure failed:"; cat "$work/plain.log"; fail=1; }
# options, then the packages the one error must name
cases=("-DVELKOR_TESTS=ON:libgtest-dev"
       "-DVELKOR_BENCHMARKS=ON:libbenchmark-dev"
       "-DVELKOR_TESTS=ON -DVELKOR_BENCHMARKS=ON:libgtest-dev libbenchmark-dev")
for case in "${cases[@]}"; do
  options=${case%%:*}
  packages=${case#*:}
  # shellcheck disable=SC2086
  if "$cmake" -S "$source" -B "$work/on" "${absent[@]}" $options > "$work/on.log" 2>&1; then
    echo "$options: configured without the libraries"; fail=1
  fi
  [ "$(grep -c '^CMake Error' "$work/on.log")" = 1 ] || { echo "$options: not one error:"; cat "$work/on.log"; fail=1; }
  grep -q "sudo apt-get install $packages\$" "$work/on.log" \
    || { echo "$options: the error does not name $packages:"; cat "$work/on.log"; fail=1; }
  rm -rf "$work/on"
done
rm -rf "$work"
exit $fail
