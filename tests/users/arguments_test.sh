#!/usr/bin/env bash
# The command line: a first argument --help or --version is answered on
# standard output with status 0, and no session starts (nothing is read, no
# banner); any other arguments are ignored, so the session runs as without
# them, byte for byte.
#   arguments_test.sh VELKOR
set -u
velkor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
printf 'HELP\nEXIT\n' > "$work/in"

# VELKOR, a blank, the version of the banner ("VELKOR V1.0") in F3.1.
"$velkor" --version < "$work/in" > "$work/version"; status=$?
[ $status = 0 ] || { echo "--version: status $status"; fail=1; }
printf 'VELKOR 1.0\n' | cmp -s - "$work/version" || { echo "--version printed:"; cat "$work/version"; fail=1; }

for args in "--help" "--help more words"; do
  # shellcheck disable=SC2086
  "$velkor" $args < "$work/in" > "$work/help" 2> "$work/err"; status=$?
  [ $status = 0 ] && [ ! -s "$work/err" ] || { echo "$args: status $status"; cat "$work/err"; fail=1; }
  grep -q '^usage: velkor ' "$work/help" || { echo "$args: no usage line"; fail=1; }
  for text in 'VELKOR takes no arguments' '"VELKOR1.0> "' 'HELP' 'velkor < ANSWERS' \
              'man velkor' 'man -l doc/velkor.1'; do
    grep -qF -- "$text" "$work/help" || { echo "$args: help does not say $text"; fail=1; }
  done
  ! grep -q '\*\*\*\*' "$work/help" || { echo "$args: a session started"; fail=1; }
  [ "$(awk 'length > 80' "$work/help" | wc -l)" = 0 ] || { echo "$args: lines wider than 80"; fail=1; }
done

# Other arguments, and --help after another one: the session.
"$velkor" < "$work/in" > "$work/plain"; plain=$?
for args in "data.dat" "-x --help" "--HELP" "--versions"; do
  # shellcheck disable=SC2086
  "$velkor" $args < "$work/in" > "$work/session"; status=$?
  [ $status = $plain ] && cmp -s "$work/plain" "$work/session" \
    || { echo "velkor $args: not the session of velkor without arguments"; fail=1; }
done
grep -q 'The Following commands are available:' "$work/plain" || { echo "no HELP in the session"; fail=1; }
exit $fail
