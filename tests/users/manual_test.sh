#!/usr/bin/env bash
# The manual page renders without a single groff warning, has the sections a
# reader looks for, and describes every command.  Its example session, taken
# from the page as man shows it (not from the source), is examples/pv/session.txt
# and runs in a copy of examples/pv to the result the page documents: status
# 0, the final cycle it shows, and the two table lines.  Its data example is
# the head of examples/pv/pv.dat.
#   manual_test.sh doc/velkor.1 examples/pv VELKOR
set -u
page=$1
example=$2
velkor=$3
session=$example/session.txt
command -v groff >/dev/null || { echo "groff is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

groff -man -Tutf8 -ww -z "$page" 2> "$work/warnings"
if [ -s "$work/warnings" ]; then echo "groff warnings:"; cat "$work/warnings"; fail=1; fi
if command -v man >/dev/null; then
  LC_ALL=C MANWIDTH=80 man --warnings -l "$page" > /dev/null 2> "$work/man_warnings"
  if [ -s "$work/man_warnings" ]; then echo "man warnings:"; cat "$work/man_warnings"; fail=1; fi
fi

groff -man -Tascii -P-cbou "$page" 2> /dev/null > "$work/text"
for section in NAME SYNOPSIS DESCRIPTION COMMANDS "DIALOGUE CONVENTIONS" "PARAMETER ENTRY" \
               FITTING "DATA FILES" "TABLE FILES" "LOG FILE" "EXIT STATUS" EXAMPLES TOOLS; do
  grep -qx "$section" "$work/text" || { echo "no section $section"; fail=1; }
done
sed -n '/^COMMANDS$/,/^DIALOGUE CONVENTIONS$/p' "$work/text" > "$work/commands"
for command in HELP EXIT READ INPUT LOG FIT PCAL VCAL PVCAL FFCAL FFCON CONF ESD ERROR VDP \
               PARAM LIST KCAL FCAL TEMP; do
  grep -Eq "^       ([A-Z]+, )*$command(,|\$| )" "$work/commands" \
    || { echo "command $command is not described"; fail=1; }
done

# The text a reader sees: man's rendering where man is installed (it squeezes
# runs of empty lines into one), else groff's.
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null | col -bx > "$work/shown"
else
  groff -man -Tutf8 -P-cbou "$page" 2> /dev/null > "$work/shown"
fi
# block FROM TO: the example lines (indented by 11) between the first line
# matching FROM and the next matching TO, without their indent.
# Blanks in FROM and TO match the wider gaps of justified text too.
block() {
  local from to
  from=$(sed 's/ \([^*]\)/  *\1/g' <<< "$1")
  to=$(sed 's/ \([^*]\)/  *\1/g' <<< "$2")
  sed -n "/$from/,/$to/p" "$work/shown" | sed -n 's/^           //p'
}
block '^ *Such a file' '^ *The lines after' > "$work/session"
if ! cmp -s "$work/session" "$session"; then
  echo "the example session as shown differs from $session:"; diff "$session" "$work/session"
  fail=1
fi
block '^ *An example, the first lines of' '^ *A fit weighted' > "$work/data"
head -n "$(wc -l < "$work/data")" "$example/pv.dat" | cmp -s - "$work/data" \
  || { echo "the data example is not the head of $example/pv.dat:"; cat "$work/data"; fail=1; }

# Run the session as shown and compare with the result the page documents.
cp -r "$example" "$work/run"
rm -f "$work/run"/*.csv "$work/run"/*.log
(cd "$work/run" && "$velkor" < "$work/session" > out 2> err)
status=$?
[ $status = 0 ] || { echo "the session ends with status $status"; fail=1; }
[ -s "$work/run/err" ] && { echo "standard error:"; cat "$work/run/err"; fail=1; }
sed 's/ *$//' "$work/run/out" > "$work/run/shown"
block '^ *the fit$' '^ *and the two tables' > "$work/final"
sed -n '/RESULTS AFTER FINAL REFINEMENT CYCLE/,/ESD/p' "$work/run/shown" | sed -n '3,6p' \
  | cmp -s - "$work/final" || { echo "the final cycle differs from the page:"; fail=1; }
block '^ *and the two tables' '^ *A fit of a CSV' | sed 's/ *$//' > "$work/tables"
[ "$(wc -l < "$work/tables")" = 2 ] || { echo "no table lines on the page"; fail=1; }
while IFS= read -r line; do
  grep -qxF "$line" "$work/run/shown" || { echo "not in the output: $line"; fail=1; }
done < "$work/tables"
exit $fail
