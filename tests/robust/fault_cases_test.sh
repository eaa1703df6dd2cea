#!/usr/bin/env bash
# System faults through the real program, one case a row: files that cannot be
# read or written completely, standard output that cannot be written, and log
# or table names that must not destroy a file. Each case runs in a folder of
# its own and is checked for the console line it must show, the exit status
# and the files it leaves.
# Usage: fault_cases_test.sh path/to/velkor path/to/tests/transcripts
set -u
velkor=$(realpath "$1")
transcripts=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

pad30() { printf '%-30.30s' "$1"; }
# The closing lines of the faults, as their layouts write them.
tableError() { printf '   PVCALC> *****ERROR WRITING FILE %s' "$(pad30 "$1")"; }
logError() { printf '          *****ERROR WRITING LOG FILE %s' "$(pad30 "$1")"; }
openError() { printf ' READDATA> ERROR OPENING FILE %s' "$(pad30 "$1")"; }
logOpened() { printf '          SUCCESSFULLY OPENED LOG FILE %s' "$(pad30 "$1")"; }

# The fit of a transcript (two passes, both logged) with its log name replaced.
fitWithLog() { sed "s|^fit.log\$|$1|" "$transcripts/fit_two_passes.in"; }
# Birch-Murnaghan parameters, then PVCAL of 1001 rows into the named file.
table() { printf 'PVCAL\n0\n2\n3\n100\n160\n4\nn\n%s\n100,0.1\nEXIT\n' "$1"; }
long31=abcdefghijabcdefghijabcdefghijk

# Runs one case in a fresh folder: input on standard input, standard output to
# out.txt through a pipe (so that a file size limit applies to the program's
# own files only), standard error to err.txt. `how` is plain, limit:N (a file
# size limit of N KiB, SIGXFSZ ignored), full (standard output is /dev/full)
# or closed (standard output closed).
runCase() {
  local name=$1 how=$2 input=$3
  dir="$work/$name"
  mkdir -p "$dir"
  cp "$transcripts/fit_two_passes.dir/bm3.dat" "$dir/"
  cd "$dir"
  printf '%s' "$input" > in.txt
  : > out.txt
  case $how in
    plain) "$velkor" < in.txt > out.txt 2> err.txt; status=$? ;;
    limit:*)
      (ulimit -f "${how#limit:}"; trap '' XFSZ; exec "$velkor" < in.txt 2> err.txt) | cat > out.txt
      status=${PIPESTATUS[0]} ;;
    full) "$velkor" < in.txt > /dev/full 2> err.txt; status=$? ;;
    closed) "$velkor" < in.txt >&- 2> err.txt; status=$? ;;
  esac
}

# expect NAME STATUS LINE: the exit status and one whole console line (empty: none).
expect() {
  [ "$status" = "$2" ] || fail "$1: exit status $status, not $2"
  [ -z "$3" ] || grep -qxF -- "$3" out.txt || fail "$1: no console line '$3'"
}
countLines() { grep -cxF -- "$1" out.txt; }

# The whole log and table of the fault-free runs, to compare what is left.
runCase reference_log plain "$(fitWithLog fit.log)"
fullLog="$work/reference_log/fit.log"
runCase reference_table plain "$(table t.csv)"
fullTable="$work/reference_table/t.csv"
[ "$(wc -l < "$fullTable")" = 1003 ] || fail "reference: the table does not hold its 1001 rows"

# --- case | how | input ---------------------------------------------------------------------
runCase read_error plain $'READ\n/proc/self/mem\nEXIT\n'
# The header message continues the line of the name question.
expect read_error 0 ' READDATA> INPUT FILENAME FOR DATA FILE:   ******ERROR READING FILE HEADER'
grep -q 'terminate' err.txt && fail "read_error: the stream's exception escaped"

runCase table_size_limit limit:4 "$(table t.csv)"
expect table_size_limit 0 "$(tableError t.csv)"
grep -q 'DATA WRITTEN' out.txt && fail "table_size_limit: a cut table is reported as written"
[ "$(wc -c < t.csv)" = 4096 ] && cmp -s -n 4096 t.csv "$fullTable" || fail "table_size_limit: t.csv is not the table's first 4 KiB"

runCase log_size_limit limit:2 "$(fitWithLog fit.log)"
expect log_size_limit 0 "$(logError fit.log)"
[ "$(countLines "$(logError fit.log)")" = 1 ] || fail "log_size_limit: the failure is not shown once"
[ "$(wc -c < fit.log)" = 2048 ] && cmp -s -n 2048 fit.log "$fullLog" || fail "log_size_limit: fit.log is not the log's first 2 KiB"

runCase log_dev_full plain "$(fitWithLog /dev/full)"
expect log_dev_full 0 "$(logOpened /dev/full)"
expect log_dev_full 0 "$(logError /dev/full)"
[ "$(countLines "$(logError /dev/full)")" = 1 ] || fail "log_dev_full: the failure is not shown once"

# A failed log found only at the end of the run: shown before the run ends.
runCase log_full_at_end plain "$(fitWithLog /dev/full | head -n 12)"
expect log_full_at_end 1 "$(logError /dev/full)"

runCase stdout_dev_full full $'HELP\nEXIT\n'
expect stdout_dev_full 2 ''
[ "$(cat err.txt)" = 'VELKOR: error writing standard output' ] || fail "stdout_dev_full: standard error '$(cat err.txt)'"

# With standard output closed, the log (which would get its descriptor) stays whole.
runCase stdout_closed closed "$(fitWithLog fit.log)"
expect stdout_closed 2 ''
[ "$(cat err.txt)" = 'VELKOR: error writing standard output' ] || fail "stdout_closed: standard error '$(cat err.txt)'"
[ ! -e fit.log ] || fail "stdout_closed: the run went on to open the log"

runCase log_is_data_file plain $'READ\nbm3.dat\nLOG\nbm3.dat\nEXIT\n'
expect log_is_data_file 0 "$(logOpened bm3.dat)"
cmp -s bm3.dat~ "$transcripts/fit_two_passes.dir/bm3.dat" || fail "log_is_data_file: bm3.dat~ is not the data file"
[ -f bm3.dat ] && [ ! -s bm3.dat ] || fail "log_is_data_file: bm3.dat is not the new, empty log"

mkdir -p "$work/log_link" && ln -s "$work/outside.txt" "$work/log_link/link.log" && ln -s "$work/outside2.txt" "$work/log_link/link.log~"
runCase log_link plain $'LOG\nlink.log\nEXIT\n'
expect log_link 0 "$(logOpened link.log)"
[ ! -e "$work/outside.txt" ] && [ ! -e "$work/outside2.txt" ] || fail "log_link: a file was written through a link"
[ -L link.log~ ] && [ "$(readlink link.log~)" = "$work/outside.txt" ] || fail "log_link: the link is not kept as link.log~"
[ -f link.log ] && [ ! -L link.log ] || fail "log_link: link.log is not a new file"

runCase long_names plain "READ"$'\n'"$long31"$'\nEXIT\nLOG\n'"$long31"$'\nshort.log\nPVCAL\n0\n2\n3\n100\n160\n4\nn\n'"$long31"$'\nt.csv\n100,0.1\nEXIT\n'
expect long_names 0 "$(openError "$long31")"
expect long_names 0 "$(logOpened short.log)"
[ "$(grep -c 'INPUT FILENAME FOR LOG FILE' out.txt)" = 2 ] || fail "long_names: LOG did not ask again"
[ "$(grep -c 'INPUT FILENAME FOR DATA OUTPUT' out.txt)" = 2 ] || fail "long_names: PVCAL did not ask again"
[ -z "$(ls | grep abcdefghij)" ] || fail "long_names: a file of the cut name was created"

mkdir -p "$work/log_folder/logs"
runCase log_folder plain $'LOG\nlogs\nlog.txt\nEXIT\n'
expect log_folder 0 "$(logOpened log.txt)"
[ -d logs ] && [ ! -e logs~ ] || fail "log_folder: the folder was moved or replaced"

# A console line of 10 MB: one unrecognised command, then the next line.
runCase long_line plain "$(head -c 10000000 /dev/zero | tr '\0' 'x')"$'\nEXIT\n'
unrecognised="VELKOR1.0> $(printf '%10s' '') ***Unrecognised command"  # after the prompt, TR10
expect long_line 0 "$unrecognised"
[ "$(countLines "$unrecognised")" = 1 ] || fail "long_line: not one unrecognised command"

[ "$failures" = 0 ] || exit 1
echo "fault cases: all held"
