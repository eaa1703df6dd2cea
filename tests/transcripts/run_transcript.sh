#!/usr/bin/env bash
# Runs one console transcript: NAME.in is fed to velkor in a fresh folder and
#   NAME.out     the whole expected standard output (required)
#   NAME.status  the expected exit status (default 0)
#   NAME.err     the expected standard error (default: empty for status 0,
#                the end-of-input message for status 1)
#   NAME.dir/    files copied into the folder before the run (data files)
#   NAME.expect/ files that must exist afterwards with exactly this content
# are compared. Usage: run_transcript.sh path/to/velkor path/to/NAME
set -u
velkor=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -d "$case.dir" ]; then cp -R "$case.dir"/. "$work"/; fi
expected_status=0
[ -f "$case.status" ] && expected_status=$(tr -d ' \n' < "$case.status")
(cd "$work" && "$velkor" < "$case.in" > "$work/.stdout" 2> "$work/.stderr")
status=$?
fail=0
if ! cmp -s "$work/.stdout" "$case.out"; then
  echo "stdout differs from $case.out:"
  diff <(cat -A "$case.out") <(cat -A "$work/.stdout") | head -40
  fail=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  fail=1
fi
if [ -f "$case.err" ]; then
  cp "$case.err" "$work/.expected_err"
elif [ "$expected_status" = 1 ]; then
  printf 'VELKOR: end of console input\n' > "$work/.expected_err"
else
  : > "$work/.expected_err"
fi
if ! cmp -s "$work/.stderr" "$work/.expected_err"; then
  echo "stderr differs:"; diff "$work/.expected_err" "$work/.stderr" | head -10
  fail=1
fi
if [ -d "$case.expect" ]; then
  for f in "$case.expect"/*; do
    name=$(basename "$f")
    if [ ! -f "$work/$name" ]; then
      echo "expected file $name was not written"; fail=1
    elif ! cmp -s "$f" "$work/$name"; then
      echo "file $name differs:"; diff <(cat -A "$f") <(cat -A "$work/$name") | head -40
      fail=1
    fi
  done
fi
exit $fail
