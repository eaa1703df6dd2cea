#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each for a bounded time.
#   run_fuzzers.sh [seconds per target, default 60] [extra libFuzzer flags...]
# The build and the growing corpora live in build-fuzz/ at the top of the
# repository (VELKOR_FUZZ_BUILD overrides it); warnings are errors unless
# VELKOR_WERROR=OFF is in the environment. Seeds come from the console
# transcripts: their input lines (fields), their data files (data file) and
# their whole inputs (sessions). A crash, a sanitizer report, a broken check, an
# answer that keeps the program busy for over a minute (with the sanitizers;
# some 20 s built for use) or a file beyond the size limit stops the script
# with a non-zero status and leaves the input in build-fuzz/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
if ! command -v clang++ >/dev/null; then
  echo "run_fuzzers.sh: clang++ not found, fuzz targets skipped"
  exit 0
fi
build=${VELKOR_FUZZ_BUILD:-$root/build-fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DVELKOR_WERROR="${VELKOR_WERROR:-ON}" >/dev/null
cmake --build "$build" -j2

transcripts=$root/tests/transcripts
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/fuzz_fields "$seeds"/fuzz_datafile "$seeds"/fuzz_session "$seeds"/fuzz_engine "$seeds"/fuzz_columns
n=0
for input in "$transcripts"/*.in; do
  cp "$input" "$seeds/fuzz_session/"
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    printf '%s' "$line" > "$seeds/fuzz_fields/line$n"
  done < "$input"
done
# A data-file input is one setting byte followed by the file; every file is
# offered with a few settings (family, cell edge, thermal, fourth order).
m=0
while IFS= read -r -d '' file; do
  for setting in '\001' '\002' '\022' '\016' '\007'; do
    m=$((m + 1))
    { printf "$setting"; cat "$file"; } > "$seeds/fuzz_datafile/file$m"
  done
done < <(find "$transcripts" -path '*.dir/*' -type f -print0)

# The engine's target starts from a few byte strings: the codes of every family
# and order, then bytes 'U' that read as small, plausible values.
for code in 1 2 3 4; do
  for order in 2 3 4; do
    { printf "\\00$code\\00$order\\001\\000\\001"; head -c 400 /dev/zero | tr '\\000' 'U'; } \
      > "$seeds/fuzz_engine/eos$code$order"
  done
done

# The column reader's target starts from the quick start's CSV file and the
# table of column files the tools share, each behind the setting of its options.
{ printf '\000'; cat "$root/examples/quickstart/pv.csv"; } > "$seeds/fuzz_columns/quickstart"
if command -v python3 > /dev/null; then
  python3 - "$root/tests/web/column_cases.json" "$seeds/fuzz_columns" <<'PY'
import json, os, sys
for k, case in enumerate(json.load(open(sys.argv[1], encoding='utf-8'))):
    options = case.get('options', {})
    setting = (1 if options.get('decimalComma') else 0) | (2 if options.get('columns') == 'P,V' else 0)
    with open(os.path.join(sys.argv[2], 'case%d' % k), 'wb') as f:
        f.write(bytes([setting]) + case['text'].encode('utf-8'))
PY
fi

status=0
for target in fuzz_fields fuzz_datafile fuzz_session fuzz_engine fuzz_columns; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus" "$build/artifacts"
  case $target in
    fuzz_fields) limits=(-max_len=256) ;;
    fuzz_datafile) limits=(-max_len=65536) ;;
    fuzz_session) limits=(-max_len=4096 -dict="$here/session.dict") ;;
    fuzz_engine) limits=(-max_len=4096) ;;
    fuzz_columns) limits=(-max_len=16384) ;;
  esac
  echo "== $target for ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=1200 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "${limits[@]}" "$@" "$corpus" "$seeds/$target" \
      2>&1 | cat > "$build/$target.log"; then
    echo "$target: FINDING, see $build/$target.log and $build/artifacts/"
    tail -40 "$build/$target.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$build/$target.log" || true
done
exit $status
