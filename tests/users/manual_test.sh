#!/usr/bin/env bash
# The manual page renders without a single groff warning, has the sections a
# reader looks for, describes every command, and shows the pv example session
# exactly as examples/pv/session.txt has it.
#   manual_test.sh doc/velkor.1 examples/pv/session.txt
set -u
page=$1
session=$2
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
               FITTING "DATA FILES" "TABLE FILES" "LOG FILE" "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$work/text" || { echo "no section $section"; fail=1; }
done
sed -n '/^COMMANDS$/,/^DIALOGUE CONVENTIONS$/p' "$work/text" > "$work/commands"
for command in HELP EXIT READ INPUT LOG FIT PCAL VCAL PVCAL FFCAL FFCON CONF ESD ERROR VDP \
               PARAM LIST KCAL FCAL TEMP; do
  grep -Eq "^       ([A-Z]+, )*$command(,|\$| )" "$work/commands" \
    || { echo "command $command is not described"; fail=1; }
done

# The example block that follows "Such a file" in the source, unescaped.
sed -n '/^Such a file/,/^\.EE/p' "$page" | sed -n '/^\.EX/,/^\.EE/p' | sed '1d;$d' \
  | sed 's/^\\&$//; s/\\-/-/g' > "$work/session"
if ! cmp -s "$work/session" "$session"; then
  echo "the example session differs from $session:"; diff "$session" "$work/session"; fail=1
fi
exit $fail
