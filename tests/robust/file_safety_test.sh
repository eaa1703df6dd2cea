#!/usr/bin/env bash
# The files VELKOR writes, under hostile conditions:
# 1. Table files are created new and exclusively: a name that is a link (also a
#    dangling one) is refused and what it points to is never created or touched.
# 2. Many sessions racing for one table name: exactly one creates the file, its
#    content is exactly that session's table, every other session is asked for
#    another name.
# 3. Output is flushed at every question: a session killed with SIGKILL while it
#    waits at a pause of the fit report, or at the command prompt after a whole
#    fit, leaves a console output and a log (ending with a complete line) that
#    hold exactly what a session ended at that question holds.
# Usage: file_safety_test.sh path/to/velkor
set -u
velkor=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# Birch-Murnaghan parameters for the table commands, entered afresh.
parameters=$'0\n2\n3\n100\n160\n4\nn'

# --- 1. Links under the name of a table file -----------------------------------
mkdir "$work/links"
cd "$work/links"
echo "keep me" > precious.txt
ln -s precious.txt existing.csv
ln -s absent.csv dangling.csv
ln -s absent2.csv dangling2.csv
printf 'PVCAL\n%s\nexisting.csv\ndangling.csv\nfresh.csv\n10,5\nFFCAL\nn\ndangling2.csv\nff.csv\nf\n0.1,0.05\nEXIT\n' \
  "$parameters" | "$velkor" > out.txt 2> err.txt
status=$?
[ "$status" = 0 ] || fail "links: exit status $status"
[ "$(cat precious.txt)" = "keep me" ] || fail "links: the file behind existing.csv was changed"
[ ! -e absent.csv ] || fail "links: PVCAL created the target of a dangling link"
[ ! -e absent2.csv ] || fail "links: FFCAL created the target of a dangling link"
[ "$(grep -c 'INPUT FILENAME FOR DATA OUTPUT' out.txt)" = 5 ] || fail "links: the linked names were not asked again"
[ "$(wc -l < fresh.csv)" = 5 ] || fail "links: fresh.csv does not hold its table"
[ "$(wc -l < ff.csv)" = 3 ] || fail "links: ff.csv does not hold its table"

# --- 2. A race for one name ------------------------------------------------------
mkdir "$work/race"
cd "$work/race"
sessions=16
# Session i asks for a table of 10 / (i / 4) steps, so that each writer's table
# is its own; when shared.csv is taken, its second name is own<i>.csv.
for ((i = 1; i <= sessions; i++)); do
  step=$(awk -v i="$i" 'BEGIN { printf "%.2f", i / 4 }')
  printf 'PVCAL\n%s\nshared.csv\nown%d.csv\n10,%s\nEXIT\n' "$parameters" "$i" "$step" > "in$i"
done
mkfifo go
for ((i = 1; i <= sessions; i++)); do
  # Each session waits until the gate opens, so all start together.
  (read -r _ < go; exec "$velkor" < "in$i" > "out$i" 2> "err$i") &
  pids+=($!)
done
sleep 0.5
: > go  # opening and closing the fifo releases every reader at once
wait "${pids[@]}"
pids=()
winners=()
for ((i = 1; i <= sessions; i++)); do
  [ -e "own$i.csv" ] || winners+=("$i")
done
if [ "${#winners[@]}" != 1 ]; then
  fail "race: ${#winners[@]} sessions wrote shared.csv (${winners[*]:-none})"
else
  w=${winners[0]}
  mkdir "$work/alone"
  (cd "$work/alone" && "$velkor" < "../race/in$w" > /dev/null 2>&1)
  cmp -s shared.csv "$work/alone/shared.csv" || fail "race: shared.csv is not exactly the table of session $w"
  [ "$(grep -c 'INPUT FILENAME FOR DATA OUTPUT' "out$w")" = 1 ] || fail "race: the winner was asked again"
fi
for ((i = 1; i <= sessions; i++)); do
  [ "$i" = "${winners[0]:-}" ] && continue
  [ "$(grep -c 'INPUT FILENAME FOR DATA OUTPUT' "out$i")" = 2 ] || fail "race: session $i was not asked again"
done

# --- 3. SIGKILL while the session waits at a question ----------------------------
# 25 points on Birch-Murnaghan V0 = 100, K0 = 160, K' = 4, with a little scatter.
awk 'BEGIN {
  print "TITLE points for the kill test"
  print "FORMAT PRESS VOLUME"
  for (i = 0; i < 25; i++) {
    v = 99 - i; x = 100 / v
    p = 1.5 * 160 * (x ^ (7 / 3) - x ^ (5 / 3)) + 0.01 * ((i % 3) - 1)
    printf "%10.4f%10.4f\n", p, v
  }
}' > "$work/points.dat"
fit=$(printf 'READ\npoints.dat\nFIT\nfit.log\n%s\ny\ny\ny\n' "$parameters")
# killAt NAME ANSWERS: a session given ANSWERS (they end at a question) is
# killed with SIGKILL once it has shown as much as a session whose input ends
# there; its console output and its log must then be exactly that session's.
killAt() {
  local name=$1 answers=$2 pid expected t
  mkdir "$work/$name" "$work/$name-ended"
  cp "$work/points.dat" "$work/$name/"
  cp "$work/points.dat" "$work/$name-ended/"
  printf '%s\n' "$answers" > "$work/$name/answers"
  (cd "$work/$name-ended" && "$velkor" < "../$name/answers" > out.txt 2> err.txt)
  cd "$work/$name"
  mkfifo console
  (exec "$velkor" < console > out.txt 2> err.txt) &
  pid=$!
  pids+=("$pid")
  exec 3> console
  cat answers >&3
  expected=$(wc -c < "$work/$name-ended/out.txt")
  for ((t = 0; t < 300; t++)); do
    [ "$(wc -c < out.txt)" -ge "$expected" ] && break
    sleep 0.1
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pids=()
  exec 3>&-
  [ -s fit.log ] || fail "kill at $name: the log is empty"
  [ "$(tail -c 1 fit.log | od -An -c | tr -d ' ')" = '\n' ] || fail "kill at $name: the log does not end with a line end"
  cmp -s out.txt "$work/$name-ended/out.txt" ||
    fail "kill at $name: the console output differs from that of a session ended at the same question"
  cmp -s fit.log "$work/$name-ended/fit.log" ||
    fail "kill at $name: the log differs from that of a session ended at the same question"
}
# The first pause of the fit report.
killAt pause "$fit"
grep -q 'INPUT <CR> TO CONTINUE' "$work/pause/out.txt" || fail "kill at pause: the fit report never paused"
# The command prompt after a whole fit (its three pauses, the update kept, no
# further calculations): the longest output before a question.
killAt prompt "$fit"$'\n\n\n\nY\nN'
grep -q 'FURTHER CALCULATIONS' "$work/prompt/out.txt" || fail "kill at prompt: the fit did not end"

[ "$failures" = 0 ] || exit 1
echo "file safety: links, a race of $sessions sessions, SIGKILL at a pause and at the prompt: all held"
