#!/usr/bin/env bash
# End of input at every question of one console transcript. The input NAME.in
# is cut after each of its lines, and once in the middle of its longest line;
# every cut input is run in a fresh folder holding NAME.dir/. Each run must end
# with status 1 and exactly the end-of-input message on stderr, or with status 0
# and no message when it reached EXIT. Its stdout must be a prefix of the stdout
# of the whole input, and every file it wrote a prefix of the same file of the
# whole run, ending with a complete line. The run cut just before the EXIT that
# ends the whole run must have written everything the whole run wrote.
# Usage: prefix_test.sh path/to/velkor path/to/transcripts/NAME
set -u
velkor=$1
case=$2
name=$(basename "$case")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -f 131072  # no table may grow without bound
message='VELKOR: end of console input'
failures=0

fail() {
  echo "$name, $1: $2"
  failures=$((failures + 1))
}

# run INPUT FOLDER: a fresh folder with the fixtures, velkor fed INPUT.
run() {
  rm -rf "$2"
  mkdir -p "$2"
  if [ -d "$case.dir" ]; then cp -R "$case.dir"/. "$2"/; fi
  (cd "$2" && timeout 300 "$velkor" < "$1" > "$2.stdout" 2> "$2.stderr")
  echo $? > "$2.status"
}

# The files a run wrote: everything in its folder except unchanged fixtures.
written() {
  (cd "$1" && find . -type f | sort) | while IFS= read -r f; do
    if [ -f "$case.dir/$f" ] && cmp -s "$case.dir/$f" "$1/$f"; then continue; fi
    printf '%s\n' "$f"
  done
}

is_prefix() {  # is file $1 a prefix of file $2?
  local n
  n=$(stat -c %s "$1")
  [ "$n" -le "$(stat -c %s "$2")" ] && cmp -s -n "$n" "$1" "$2"
}

ends_with_line_end() {
  [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]
}

# Status and stderr of one run: 1 with the message, or 0 with nothing.
check_end() {
  local what=$1 dir=$2 status
  status=$(cat "$dir.status")
  if [ "$status" = 1 ]; then
    [ "$(cat "$dir.stderr")" = "$message" ] && [ "$(wc -l < "$dir.stderr")" = 1 ] ||
      fail "$what" "stderr is not the end-of-input message: $(head -c 300 "$dir.stderr")"
  elif [ "$status" = 0 ]; then
    [ -s "$dir.stderr" ] && fail "$what" "status 0 with stderr: $(head -c 300 "$dir.stderr")"
  else
    fail "$what" "exit status $status; stderr: $(head -c 300 "$dir.stderr")"
  fi
}

# Files of a cut run against the whole run ($3 = 1: must be prefixes of them).
check_files() {
  local what=$1 dir=$2 against_full=$3 f
  while IFS= read -r f; do
    ends_with_line_end "$dir/$f" || fail "$what" "$f does not end with a line end"
    if [ "$against_full" = 1 ]; then
      if [ ! -f "$work/full/$f" ]; then
        fail "$what" "$f is not written by the whole run"
      elif ! is_prefix "$dir/$f" "$work/full/$f"; then
        fail "$what" "$f is not a prefix of the same file of the whole run"
      fi
    fi
  done < <(written "$dir")
}

run "$case.in" "$work/full"
lines=$(wc -l < "$case.in")
full_status=$(cat "$work/full.status")
previous_status=$full_status  # the run of one line more is, first, the whole run
for ((k = lines; k >= 0; k--)); do
  head -n "$k" "$case.in" > "$work/cut.in"
  if cmp -s "$work/cut.in" "$case.in"; then continue; fi  # the whole input itself
  dir=$work/cut$k
  run "$work/cut.in" "$dir"
  what="cut after line $k"
  check_end "$what" "$dir"
  status=$(cat "$dir.status")
  if [ "$status" = 0 ] && { [ "$full_status" != 0 ] || ! cmp -s "$dir.stdout" "$work/full.stdout"; }; then
    fail "$what" "status 0 but not the whole run's output"
  fi
  is_prefix "$dir.stdout" "$work/full.stdout" || fail "$what" "stdout is not a prefix of the whole run's stdout"
  check_files "$what" "$dir" 1
  # Line k+1 is the EXIT that ends the whole run: nothing may be missing here.
  if [ "$status" = 1 ] && [ "$previous_status" = 0 ]; then
    cmp -s "$dir.stdout" "$work/full.stdout" || fail "$what" "stdout before the final EXIT differs"
    while IFS= read -r f; do
      cmp -s "$dir/$f" "$work/full/$f" || fail "$what" "$f before the final EXIT differs from the whole run's"
    done < <(written "$work/full")
  fi
  previous_status=$status
  [ "$k" -lt "$lines" ] && rm -rf "$dir" "$dir".*
done

# Once in the middle of a line: the longest line, cut in half, is the last
# (unended) line of the input. Up to that line the output is that of the
# cut after the line before it.
longest=0
length=0
n=0
while IFS= read -r line || [ -n "$line" ]; do
  n=$((n + 1))
  if [ "${#line}" -gt "$length" ]; then
    length=${#line}
    longest=$n
  fi
done < "$case.in"
if [ "$length" -ge 2 ]; then
  head -n $((longest - 1)) "$case.in" > "$work/mid.in"
  sed -n "${longest}p" "$case.in" | head -c $((length / 2)) >> "$work/mid.in"
  head -n $((longest - 1)) "$case.in" > "$work/before.in"
  run "$work/before.in" "$work/before"
  run "$work/mid.in" "$work/mid"
  what="cut in the middle of line $longest"
  check_end "$what" "$work/mid"
  is_prefix "$work/before.stdout" "$work/mid.stdout" ||
    fail "$what" "stdout does not begin with the output up to that line"
  check_files "$what" "$work/mid" 0
fi

[ "$failures" = 0 ] || { echo "$name: $failures failures"; exit 1; }
exit 0
