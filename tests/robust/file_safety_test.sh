#!/usr/bin/env bash
# The files VELKOR writes, under hostile conditions:
# 1. Table files are created new and exclusively: a name that is a link (also a
#    dangling one) is refused and what it points to is never created or touched.
# 2. Many sessions racing for one table name: exactly one creates the file, its
#    content is exactly that session's table, every other session is asked for
#    another name.
# 3. The log is written through: a session killed with SIGKILL while it waits at
#    a pause of the fit report leaves a log that ends with a complete line and
#    holds exactly what a session ended at that question holds.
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

# --- 3. SIGKILL while the fit report pauses --------------------------------------
mkdir "$work/kill" "$work/ended"
cd "$work/kill"
# 25 points on Birch-Murnaghan V0 = 100, K0 = 160, K' = 4, with a little scatter.
awk 'BEGIN {
  print "TITLE points for the kill test"
  print "FORMAT PRESS VOLUME"
  for (i = 0; i < 25; i++) {
    v = 99 - i; x = 100 / v
    p = 1.5 * 160 * (x ^ (7 / 3) - x ^ (5 / 3)) + 0.01 * ((i % 3) - 1)
    printf "%10.4f%10.4f\n", p, v
  }
}' > points.dat
cp points.dat "$work/ended/"
printf 'READ\npoints.dat\nFIT\nfit.log\n%s\ny\ny\ny\n' "$parameters" > answers
cp answers "$work/ended/"
mkfifo console
(exec "$velkor" < console > out.txt 2> err.txt) &
pid=$!
pids+=("$pid")
exec 3> console
cat answers >&3
for ((t = 0; t < 300; t++)); do
  grep -q 'INPUT <CR> TO CONTINUE' out.txt 2>/dev/null && break
  sleep 0.1
done
grep -q 'INPUT <CR> TO CONTINUE' out.txt || fail "kill: the fit report never paused"
kill -9 "$pid"
wait "$pid" 2>/dev/null
pids=()
exec 3>&-
(cd "$work/ended" && "$velkor" < answers > out.txt 2> err.txt)
[ -s fit.log ] || fail "kill: the log is empty"
[ "$(tail -c 1 fit.log | od -An -c | tr -d ' ')" = '\n' ] || fail "kill: the log does not end with a line end"
cmp -s fit.log "$work/ended/fit.log" || fail "kill: the log differs from that of a session ended at the same pause"

[ "$failures" = 0 ] || exit 1
echo "file safety: links, a race of $sessions sessions, SIGKILL at a pause: all held"
