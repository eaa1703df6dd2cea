#!/usr/bin/env bash
# System faults through the real program, one case a row: console input that
# cannot be read, files that cannot be read or written completely, standard
# output that cannot be written, and log or table names that must not destroy a
# file or wait for ever (links, pipes, folders, names too long). Each case runs
# in a folder of its own, under a time limit, and is checked for the exit
# status, the console line it must show and the files and links it leaves.
# Links are made in the case's folder only; nothing outside it is renamed.
# Usage: fault_cases_test.sh path/to/velkor path/to/tests/transcripts
set -u
velkor=$(realpath "$1")
transcripts=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # the cases run as another user read it too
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
keptAs() { printf '          EARLIER FILE KEPT AS %s' "$1"; }
logRefused() { printf '          *****LOG FILE NOT OPENED: %s' "$1"; }
tableRefused() { printf '   PVCALC> *****FILE NOT CREATED: %s' "$1"; }

# The fit of a transcript (two passes, both logged) with its log name replaced.
fitWithLog() { sed "s|^fit.log\$|$1|" "$transcripts/fit_two_passes.in"; }
# Birch-Murnaghan parameters, then PVCAL of 1001 rows into the named file.
table() { printf 'PVCAL\n0\n2\n3\n100\n160\n4\nn\n%s\n100,0.1\nEXIT\n' "$1"; }
long31=abcdefghijabcdefghijabcdefghijk

# Runs one case in a fresh folder: input in in.txt, standard output to out.txt,
# standard error to err.txt, at most 30 s (a run still waiting then has status
# 124). `how` says how the program is connected:
#   plain        input from in.txt
#   piped        standard output through a pipe (cat > out.txt)
#   limit:N      piped, with a file size limit of N KiB (SIGXFSZ ignored), which
#                applies to the program's own files only
#   full         standard output is /dev/full
#   closed       standard output closed
#   reader_gone  standard output a pipe whose reader has closed it
#   input_folder standard input is a folder
#   input_closed standard input closed
#   hang_up:M:N  standard input a terminal that hangs up once out.txt holds M N times
#   other_user   plain, as the user nobody (only when run as root, with setpriv)
limit=30
runCase() {
  local name=$1 how=$2 input=$3
  dir="$work/$name"
  [ -d "$dir" ] || { mkdir -p "$dir" && chmod 755 "$dir"; }
  cp "$transcripts/fit_two_passes.dir/bm3.dat" "$dir/"
  cd "$dir"
  printf '%s' "$input" > in.txt
  : > out.txt
  case $how in
    plain) timeout $limit "$velkor" < in.txt > out.txt 2> err.txt; status=$? ;;
    piped)
      timeout $limit "$velkor" < in.txt 2> err.txt | cat > out.txt
      status=${PIPESTATUS[0]} ;;
    limit:*)
      (ulimit -f "${how#limit:}"; trap '' XFSZ; exec timeout $limit "$velkor" < in.txt 2> err.txt) | cat > out.txt
      status=${PIPESTATUS[0]} ;;
    full) timeout $limit "$velkor" < in.txt > /dev/full 2> err.txt; status=$? ;;
    closed) timeout $limit "$velkor" < in.txt >&- 2> err.txt; status=$? ;;
    reader_gone)
      timeout $limit "$velkor" < in.txt 2> err.txt | (exec <&-; sleep 1)
      status=${PIPESTATUS[0]} ;;
    input_folder) timeout $limit "$velkor" < "$dir" > out.txt 2> err.txt; status=$? ;;
    input_closed) timeout $limit "$velkor" <&- > out.txt 2> err.txt; status=$? ;;
    hang_up:*)
      local at=${how#hang_up:}
      status=$(python3 "$here/hang_up.py" "$velkor" in.txt "${at%:*}" "${at##*:}" out.txt err.txt) ;;
    other_user)
      timeout $limit setpriv --reuid=65534 --regid=65534 --clear-groups "$velkor" < in.txt > out.txt 2> err.txt
      status=$? ;;
  esac
}

# expect NAME STATUS LINE: the exit status and one whole console line (empty: none).
expect() {
  [ "$status" = "$2" ] || fail "$1: exit status $status, not $2"
  [ -z "$3" ] || grep -qxF -- "$3" out.txt || fail "$1: no console line '$3'"
}
countLines() { grep -cxF -- "$1" out.txt; }
# expectError NAME TEXT: standard error is exactly this one line.
expectError() { [ "$(cat err.txt)" = "$2" ] || fail "$1: standard error '$(cat err.txt)', not '$2'"; }
# expectLink NAME LINK TARGET: LINK is still a symbolic link to TARGET, and no copy of it was kept.
expectLink() {
  [ -L "$2" ] && [ "$(readlink "$2")" = "$3" ] || fail "$1: $2 is no longer the link to $3"
  [ ! -e "$2~" ] && [ ! -L "$2~" ] || fail "$1: $2 was renamed or copied to $2~"
}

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

# Links under the log's name: never renamed, never written through onto a file
# or a folder (to nothing, to a file, to a folder: refused, the next answer is
# the log); a device, a terminal or a pipe behind them is written as it is.
mkdir -p "$work/log_links" "$work/outside/folder" && echo "keep me" > "$work/outside/kept.txt"
(cd "$work/log_links" && ln -s "$work/outside/absent.txt" nothing.log && ln -s "$work/outside/kept.txt" file.log &&
  ln -s "$work/outside/folder" folder.log && ln -s /dev/null null.log)
runCase log_links plain $'LOG\nnothing.log\nfile.log\nfolder.log\nnull.log\nEXIT\n'
expect log_links 0 "$(logOpened null.log)"
[ "$(countLines "$(logRefused 'A SYMBOLIC LINK OF THAT NAME EXISTS')")" = 3 ] || fail "log_links: not three links refused"
[ ! -e "$work/outside/absent.txt" ] || fail "log_links: the target of a dangling link was created"
[ "$(cat "$work/outside/kept.txt")" = "keep me" ] || fail "log_links: the file behind a link was changed"
[ -z "$(ls -A "$work/outside/folder")" ] || fail "log_links: a file was written into the folder behind a link"
expectLink log_links nothing.log "$work/outside/absent.txt"
expectLink log_links file.log "$work/outside/kept.txt"
expectLink log_links folder.log "$work/outside/folder"
expectLink log_links null.log /dev/null

# A link to standard output (as /dev/stdout is one): a pipe behind it is written
# through, and the log's own lines (the cycles of the fit) reach the pipe; a
# regular file behind it (standard output to a file) is refused. /dev/stdout
# itself is never touched by these tests: the links are made here.
mkdir -p "$work/log_stdout_pipe" && ln -s /dev/stdout "$work/log_stdout_pipe/out.link"
runCase log_stdout_pipe piped "$(fitWithLog out.link)"
expect log_stdout_pipe 0 "$(logOpened out.link)"
[ "$(countLines '   RESULTS FROM CYCLE  1')" = 2 ] || fail "log_stdout_pipe: the log did not reach standard output"
expectLink log_stdout_pipe out.link /dev/stdout
mkdir -p "$work/log_stdout_file" && ln -s /dev/stdout "$work/log_stdout_file/out.link"
runCase log_stdout_file plain $'LOG\nout.link\nplain.log\nEXIT\n'
expect log_stdout_file 0 "$(logRefused 'A SYMBOLIC LINK OF THAT NAME EXISTS')"
expect log_stdout_file 0 "$(logOpened plain.log)"
expectLink log_stdout_file out.link /dev/stdout
grep -q 'RESULTS' out.txt && fail "log_stdout_file: something was written through the link"

# A named pipe: refused at once while no program reads it (LOG and FIT's own
# question), written through while one does.
mkdir -p "$work/log_fifo" && mkfifo "$work/log_fifo/p.fifo"
runCase log_fifo plain $'LOG\np.fifo\nfirst.log\nEXIT\n'
expect log_fifo 0 "$(logRefused 'NO PROGRAM READS THAT PIPE')"
expect log_fifo 0 "$(logOpened first.log)"
[ -p p.fifo ] && [ ! -e p.fifo~ ] || fail "log_fifo: the pipe was replaced or renamed"
mkdir -p "$work/fit_log_fifo" && mkfifo "$work/fit_log_fifo/p.fifo"
runCase fit_log_fifo plain "$(fitWithLog 'p.fifo\nfit.log')"
expect fit_log_fifo 0 "$(logRefused 'NO PROGRAM READS THAT PIPE')"
cmp -s fit.log "$fullLog" || fail "fit_log_fifo: fit.log is not the whole log of the fit"
mkdir -p "$work/log_fifo_read" && mkfifo "$work/log_fifo_read/p.fifo"
python3 "$here/pipe_reader.py" "$work/log_fifo_read/p.fifo" "$work/log_fifo_read/read.txt" &
reader=$!
for ((t = 0; t < 200; t++)); do [ -e "$work/log_fifo_read/read.txt" ] && break; sleep 0.05; done
runCase log_fifo_read plain "$(fitWithLog p.fifo)"
expect log_fifo_read 0 "$(logOpened p.fifo)"
wait "$reader" || fail "log_fifo_read: the reader of the pipe did not see the log end"
cmp -s read.txt "$fullLog" || fail "log_fifo_read: the reader of the pipe did not get the whole log"

# Existing files under the log's name are kept under the first free backup name,
# which the console names; an older backup (or a link of that name) is never replaced.
mkdir -p "$work/log_backups" && (cd "$work/log_backups" && echo first > a.log && echo older > a.log~ &&
  echo first > b.log && echo older > b.log~ && ln -s nowhere b.log.~1~ && echo first > c.log)
runCase log_backups plain $'LOG\na.log\nLOG\nb.log\nLOG\nc.log\nLOG\nc.log\nEXIT\n'
expect log_backups 0 "$(keptAs a.log.~1~)"
expect log_backups 0 "$(keptAs b.log.~2~)"
expect log_backups 0 "$(keptAs c.log~)"
expect log_backups 0 "$(keptAs c.log.~1~)"
[ "$(cat a.log~)" = older ] && [ "$(cat a.log.~1~)" = first ] || fail "log_backups: a.log or its backup was replaced"
[ "$(cat b.log~)" = older ] && [ -L b.log.~1~ ] && [ "$(cat b.log.~2~)" = first ] || fail "log_backups: b.log's backups"
[ "$(cat c.log~)" = first ] && [ -f c.log.~1~ ] && [ ! -s c.log.~1~ ] || fail "log_backups: c.log's backups"
# The line follows the log's own, the name as typed without its blanks.
grep -A1 -xF "$(logOpened a.log)" out.txt | tail -n 1 | grep -qxF "$(keptAs a.log.~1~)" ||
  fail "log_backups: the backup is not named right after the opened log"

# A file that cannot be renamed (the system's own): refused, left as it is.
runCase log_not_renamed plain $'LOG\n/proc/self/comm\nok.log\nEXIT\n'
expect log_not_renamed 0 "$(logRefused 'THE EXISTING FILE COULD NOT BE RENAMED')"
expect log_not_renamed 0 "$(logOpened ok.log)"

runCase long_names plain "READ"$'\n'"$long31"$'\nEXIT\nLOG\n'"$long31"$'\nshort.log\nPVCAL\n0\n2\n3\n100\n160\n4\nn\n'"$long31"$'\nt.csv\n100,0.1\nEXIT\n'
expect long_names 0 "$(openError "$long31")"
expect long_names 0 "$(logRefused 'NAME LONGER THAN 30 CHARACTERS')"
expect long_names 0 "$(tableRefused 'NAME LONGER THAN 30 CHARACTERS')"
expect long_names 0 "$(logOpened short.log)"
[ "$(grep -c 'INPUT FILENAME FOR LOG FILE' out.txt)" = 2 ] || fail "long_names: LOG did not ask again"
[ "$(grep -c 'INPUT FILENAME FOR DATA OUTPUT' out.txt)" = 2 ] || fail "long_names: PVCAL did not ask again"
[ -z "$(ls | grep abcdefghij)" ] || fail "long_names: a file of the cut name was created"

mkdir -p "$work/log_folder/logs"
runCase log_folder plain $'LOG\nlogs\nlog.txt\nEXIT\n'
expect log_folder 0 "$(logRefused 'A FOLDER OF THAT NAME EXISTS')"
expect log_folder 0 "$(logOpened log.txt)"
[ -d logs ] && [ ! -e logs~ ] || fail "log_folder: the folder was moved or replaced"

# Names that cannot be created: answered with the reason, asked again; an existing table stays.
echo "old table" > "$work/table_exists.csv"
runCase cannot_create plain $'LOG\nno/such/folder/x.log\nbm3.dat/x.log\nok.log\nPVCAL\n0\n2\n3\n100\n160\n4\nn\nbm3.dat\nno/t.csv\nt.csv\n10,5\nEXIT\n'
[ "$(countLines "$(logRefused 'THE FILE CANNOT BE CREATED')")" = 2 ] || fail "cannot_create: not two log names refused"
expect cannot_create 0 "$(tableRefused 'A FILE OF THAT NAME EXISTS')"
expect cannot_create 0 "$(tableRefused 'THE FILE CANNOT BE CREATED')"
cmp -s bm3.dat "$transcripts/fit_two_passes.dir/bm3.dat" || fail "cannot_create: the data file was touched"
[ "$(wc -l < t.csv)" = 5 ] || fail "cannot_create: t.csv does not hold its table"

# A folder that cannot be written, as a user who may not write it (root may):
# its existing file cannot be renamed, a new name cannot be created.
if [ "$(id -u)" != 0 ] || command -v setpriv > /dev/null; then
  as=plain
  [ "$(id -u)" = 0 ] && as=other_user
  mkdir -p "$work/locked_folder/locked" && echo "kept" > "$work/locked_folder/locked/old.log"
  chmod 555 "$work/locked_folder/locked"
  chmod 777 "$work/locked_folder"
  runCase locked_folder $as $'LOG\nlocked/old.log\nlocked/new.log\nok.log\nEXIT\n'
  expect locked_folder 0 "$(logRefused 'THE EXISTING FILE COULD NOT BE RENAMED')"
  expect locked_folder 0 "$(logRefused 'THE FILE CANNOT BE CREATED')"
  expect locked_folder 0 "$(logOpened ok.log)"
  [ "$(cat locked/old.log)" = kept ] && [ "$(ls locked)" = old.log ] || fail "locked_folder: the locked folder changed"
else
  echo "locked_folder: skipped (run as root without setpriv)"
fi

# Console input that cannot be read ends the run as its end does: status 1,
# the files flushed and closed, the message on standard error; never a crash.
readError='VELKOR: error reading console input'
runCase input_folder input_folder ''
expect input_folder 1 ''
expectError input_folder "$readError"
grep -q '^VELKOR1.0> ' out.txt || fail "input_folder: no prompt before the read"
runCase input_closed input_closed ''
expect input_closed 1 ''
expectError input_closed "$readError"
# A terminal hung up (SIGHUP ignored) at the prompt after a whole fit, with the log open.
runCase hang_up hang_up:'VELKOR1.0> ':3 "$(fitWithLog fit.log)"
expect hang_up 1 ''
expectError hang_up "$readError"
cmp -s fit.log "$fullLog" || fail "hang_up: fit.log is not the whole log of the fit"

# A reader of standard output that has gone: a failed write (status 2), not SIGPIPE.
runCase reader_gone reader_gone "$(for i in $(seq 2000); do echo HELP; done; echo EXIT)"
expect reader_gone 2 ''
expectError reader_gone 'VELKOR: error writing standard output'

# A console line of 10 MB: one unrecognised command, then the next line.
runCase long_line plain "$(head -c 10000000 /dev/zero | tr '\0' 'x')"$'\nEXIT\n'
unrecognised="VELKOR1.0> $(printf '%10s' '') ***Unrecognised command"  # after the prompt, TR10
expect long_line 0 "$unrecognised"
[ "$(countLines "$unrecognised")" = 1 ] || fail "long_line: not one unrecognised command"

[ "$failures" = 0 ] || exit 1
echo "fault cases: all held"
