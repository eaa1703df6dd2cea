#!/usr/bin/env bash
# Renders P-V-K tables (with the points of their data file, when one is
# given) and f-F files (with the axis labels of a family) with the gnuplot
# scripts of tools/ and checks that gnuplot succeeds without a warning and
# writes a PNG picture of the intended size.  Skipped when gnuplot is not
# installed.
#   plot_test.sh TOOLS OUTDIR pvk:TABLE[:DATA] ff:FILE[:FAMILY] ...
set -u
tools=$1
out=$2
shift 2
command -v gnuplot >/dev/null || { echo "gnuplot is not installed: skipped"; exit 77; }
mkdir -p "$out"
fail=0
for item in "$@"; do
  IFS=: read -r kind file extra <<< "$item"
  picture="$out/$(basename "$file" .csv).png"
  case $kind in
    pvk) script=plot_pvk.gp; size="800 900"; args=("$file" "$picture" ${extra:+"$extra"}) ;;
    ff)  script=plot_ff.gp;  size="800 600"; args=("$file" "$picture" "" ${extra:+"$extra"}) ;;
    *)   echo "unknown kind $kind"; exit 2 ;;
  esac
  rm -f "$picture"
  if ! gnuplot -c "$tools/$script" "${args[@]}" 2> "$out/stderr"; then
    echo "gnuplot failed on $file:"; cat "$out/stderr"; fail=1; continue
  fi
  if [ -s "$out/stderr" ]; then echo "gnuplot said, for $file:"; cat "$out/stderr"; fail=1; fi
  # A PNG starts with its 8-byte signature; the IHDR chunk then holds the
  # width and height as 4-byte big-endian numbers at offsets 16 and 20.
  signature=$(od -An -tx1 -N8 "$picture" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || { echo "$picture is not a PNG"; fail=1; continue; }
  width=$(od -An -tu1 -j16 -N4 "$picture" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  height=$(od -An -tu1 -j20 -N4 "$picture" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width $height" = "$size" ] || { echo "$picture is $width x $height, not $size"; fail=1; }
done
exit $fail
