#!/usr/bin/env bash
# The manual page renders without a single groff warning, has the sections a
# reader looks for, and describes every command.  Its examples are taken from
# the page as a terminal shows it (man in tmux, copied from the screen; where
# tmux is missing, man's output without its bold and underline), exactly, the
# leading blanks included, and they run:
# - the example session is examples/pv/session.txt; run as the page says, in a
#   copy of the example, it ends with status 0 and shows the final cycle and
#   the two table lines the page shows;
# - the checker passes it, and the gnuplot scripts draw the two tables;
# - the fit of the CSV file runs from the conversion to the figure;
# - the data example is the head of examples/pv/pv.dat;
# - velkor-ev fits and draws the E-V example.
# The commands find the programs on the PATH (the program under test and the
# tools of the source tree) and the installed files in ~/.local/share/velkor,
# which here is a folder whose examples/ and gnuplot/ are those of the source.
#   manual_test.sh SOURCE_DIR VELKOR
set -u
source=$1
velkor=$2
page=$source/doc/velkor.1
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
               FITTING "DATA FILES" "TABLE FILES" "LOG FILE" "EXIT STATUS" FILES EXAMPLES TOOLS; do
  grep -qx "$section" "$work/text" || { echo "no section $section"; fail=1; }
done
sed -n '/^COMMANDS$/,/^DIALOGUE CONVENTIONS$/p' "$work/text" > "$work/commands"
for command in HELP EXIT READ INPUT LOG FIT PCAL VCAL PVCAL FFCAL FFCON CONF ESD ERROR VDP \
               PARAM LIST KCAL FCAL TEMP; do
  grep -Eq "^       ([A-Z]+, )*$command(,|\$| )" "$work/commands" \
    || { echo "command $command is not described"; fail=1; }
done

# The page as a terminal shows it: man in a tmux window of 80 columns, tall
# enough for the whole page, copied from the screen with wrapped lines joined,
# as a selection copies them.  Trailing blanks are not copied.
terminal() {
  local socket=velkor-manual-$$ i
  command -v tmux >/dev/null && command -v man >/dev/null || return 1
  env -u TMUX tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 3000 \
    "env -u MANPAGER -u MANWIDTH -u MANOPT -u LESS LC_ALL=C.UTF-8 PAGER=less man -l '$page'" \
    2> /dev/null || return 1
  for i in $(seq 100); do
    tmux -L "$socket" capture-pane -p -J -t 0 > "$work/pane" 2> /dev/null
    grep -q '^SEE ALSO' "$work/pane" && break
    sleep 0.1
  done
  tmux -L "$socket" kill-server 2> /dev/null
  grep -q '^SEE ALSO' "$work/pane" || return 1
  sed 's/ *$//' "$work/pane" > "$work/shown"
}
if ! terminal; then
  if command -v man >/dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null | col -bx | sed 's/ *$//' > "$work/shown"
  else
    groff -man -Tutf8 -P-cbou "$page" 2> /dev/null | sed 's/ *$//' > "$work/shown"
  fi
fi
# block FROM TO: the example lines between the first line matching FROM and
# the next matching TO: every line there that is not empty and not text of
# the page (indented by 7).  Blanks in FROM and TO match the wider gaps of
# justified text too.
block() {
  local from to
  from=$(sed 's/ \([^*]\)/  *\1/g' <<< "$1")
  to=$(sed 's/ \([^*]\)/  *\1/g' <<< "$2")
  sed -n "/$from/,/$to/p" "$work/shown" | sed '1d;$d' | grep -v '^       \|^$'
}
block '^ *Such a file' '^ *The lines after' > "$work/session"
if ! cmp -s "$work/session" "$source/examples/pv/session.txt"; then
  echo "the example session as shown differs from examples/pv/session.txt:"
  diff "$source/examples/pv/session.txt" "$work/session"
  fail=1
fi
block '^ *An example, the first lines of' '^ *A fit weighted' > "$work/data"
head -n "$(wc -l < "$work/data")" "$source/examples/pv/pv.dat" | cmp -s - "$work/data" \
  || { echo "the data example is not the head of examples/pv/pv.dat:"; cat "$work/data"; fail=1; }

# The programs on the PATH, the installed files in ~/.local/share/velkor.
mkdir -p "$work/bin" "$work/home/.local/share/velkor" "$work/run"
ln -s "$velkor" "$work/bin/velkor"
for tool in velkor-data velkor-plot velkor-ev velkor-check-answers; do ln -s "$source/tools/$tool" "$work/bin/"; done
ln -s "$source/examples" "$work/home/.local/share/velkor/examples"
ln -s "$source/tools" "$work/home/.local/share/velkor/gnuplot"
# run NAME FROM TO [FOLDER [DROP]]: the block, without its lines that match
# DROP, run as a script in the folder of the run (or its FOLDER), with status 0.
run() {
  block "$2" "$3" | grep -v "${5:-^\$}" > "$work/$1.sh"
  [ -s "$work/$1.sh" ] || { echo "no commands in the block $1"; fail=1; return 1; }
  (cd "$work/run/${4:-}" && HOME=$work/home PATH=$work/bin:$PATH bash -e "$work/$1.sh") \
    > "$work/$1.out" 2> "$work/$1.err"
  local status=$?
  [ $status = 0 ] && return 0
  echo "$1: status $status:"; cat "$work/$1.out" "$work/$1.err"; fail=1; return 1
}
run session '^ *Run in a copy of the example' '^ *the session ends'
[ ! -s "$work/session.err" ] || { echo "the session wrote to standard error:"; cat "$work/session.err"; fail=1; }
out=$work/run/pv/session.out
[ -s "$out" ] || { echo "the session wrote no session.out"; fail=1; touch "$out"; }
sed 's/ *$//' "$out" > "$work/console"
block '^ *the session ends' '^ *and the two tables' > "$work/final"
sed -n '/RESULTS AFTER FINAL REFINEMENT CYCLE/,/ESD/p' "$work/console" | sed -n '3,6p' \
  | cmp -s - "$work/final" || { echo "the final cycle differs from the page:"; cat "$work/final"; fail=1; }
block '^ *and the two tables' '^ *Whether every line' > "$work/tables"
[ "$(wc -l < "$work/tables")" = 2 ] || { echo "no table lines on the page"; fail=1; }
while IFS= read -r line; do
  grep -qxF "$line" "$work/console" || { echo "not in the output: $line"; fail=1; }
done < "$work/tables"
# The checker and the pictures, in the folder of the session.
run check '^ *Whether every line' '^ *says that it does' pv
if command -v gnuplot >/dev/null; then
  run plots '^ *The two tables, drawn' '^ *A fit of a CSV' pv \
    && { [ -s "$work/run/pv/pvk.png" ] && [ -s "$work/run/pv/ff.png" ] \
         || { echo "the gnuplot lines drew no pictures"; fail=1; }; }
fi
# The CSV file, where the module velkor can be imported (velkor-data computes
# through it; under the sanitizers its runtimes would have to be preloaded
# into man and tmux as well), without the figure where Debian's matplotlib
# cannot be imported.
block '^ *A fit of a CSV' '^ *The examples pvt' > "$work/csv.lines"
[ "$(wc -l < "$work/csv.lines")" = 5 ] || { echo "the CSV example has not 5 lines:"; cat "$work/csv.lines"; fail=1; }
if /usr/bin/python3 -c 'import velkor' 2>/dev/null; then
  drop='^$'
  /usr/bin/python3 -c 'import matplotlib' 2>/dev/null || drop='^velkor-plot '
  if run csv '^ *A fit of a CSV' '^ *The examples pvt' '' "$drop"; then
    grep -q 'RESULTS AFTER FINAL REFINEMENT CYCLE' "$work/run/quick/bm3.out" \
      || { echo "the CSV example did not fit"; fail=1; }
    [ "$drop" != '^$' ] || [ -s "$work/run/quick/pv_fit.png" ] || { echo "the CSV example drew no figure"; fail=1; }
  fi
else
  echo "the module velkor cannot be imported: the CSV example is skipped"
fi
# The E-V example of velkor-ev, with the module and Debian's matplotlib.
if /usr/bin/python3 -c 'import velkor, matplotlib' 2>/dev/null; then
  mkdir -p "$work/run/ev"
  if run ev '^ *An example, the synthetic silicon' '^ *Exit status 0 when every curve' ev; then
    grep -q '^ev.csv: BM3 E(V) of 9 energies' "$work/ev.out" || { echo "the E-V example did not fit"; fail=1; }
    [ -s "$work/run/ev/ev_fit.png" ] && [ -s "$work/run/ev/ev_fit.pdf" ] || { echo "the E-V example drew no figure"; fail=1; }
  fi
fi
exit $fail
