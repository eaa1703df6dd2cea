# Draws a P-V-K table written by VELKOR's PVCAL command: the volume (or cell
# edge) and the bulk modulus K against pressure, in two panels over a common
# pressure axis, with ±1 ESD bars when the table carries uncertainties.
#
#   gnuplot -c tools/plot_pvk.gp TABLE [PICTURE.png]
#
# The table file: line 1 holds the EoS family, line 2 the column heading, then
# one comma-separated row per pressure.  With uncertainties (heading with sigV
# or sigL) the columns are P, V, sigV, K, sigK, K', sigK', K'', f, F;
# without them P, V, K, K', K'', f, F.  PICTURE defaults to TABLE.png.

if (ARGC < 1) {
    print "usage: gnuplot -c plot_pvk.gp TABLE [PICTURE.png]"
    exit status 2
}
table = ARG1
picture = (ARGC >= 2) ? ARG2 : table.".png"

set encoding utf8
set datafile separator ","
family = ""
heading = ""
stats table every ::0::0 using (family = strcol(1), 0) nooutput
stats table every ::1::1 using (heading = strcol(1), 0) nooutput
while (strlen(family) > 0 && family[strlen(family):strlen(family)] eq " ") {
    family = family[1:strlen(family) - 1]
}
with_esd = strstrt(heading, "sig") > 0
linear = strstrt(heading, "Length") > 0

# Column numbers of the two layouts.
cV = 2
cSigV = 3
cK = with_esd ? 4 : 3
cSigK = 5

if (strstrt(GPVAL_TERMINALS, "pngcairo") > 0) {
    set terminal pngcairo size 800,900 enhanced font "sans,11"
} else {
    set terminal png size 800,900
}
set output picture
name = table
while (strstrt(name, "/") > 0) {
    name = name[strstrt(name, "/") + 1:]
}
set multiplot layout 2,1 title family." EoS: ".name noenhanced
set grid
set autoscale xfix
set offsets graph 0.02, graph 0.02, graph 0.05, graph 0.05
set key top right opaque
set lmargin 12
set format x ""
set xlabel ""
set ylabel (linear ? "cell edge" : "volume")
if (with_esd) {
    plot table skip 2 using 1:cV with lines lc rgb "#1f5fa0" notitle, \
         "" skip 2 using 1:cV:cSigV with yerrorbars pt 7 ps 0.6 lc rgb "#1f5fa0" \
            title (linear ? "a ± 1 ESD" : "V ± 1 ESD")
} else {
    plot table skip 2 using 1:cV with linespoints pt 7 ps 0.6 lc rgb "#1f5fa0" \
            title (linear ? "a" : "V")
}
set format x "% g"
set xlabel "pressure"
set ylabel "bulk modulus K"
set key top left opaque
if (with_esd) {
    plot table skip 2 using 1:cK with lines lc rgb "#b03020" notitle, \
         "" skip 2 using 1:cK:cSigK with yerrorbars pt 7 ps 0.6 lc rgb "#b03020" \
            title "K ± 1 ESD"
} else {
    plot table skip 2 using 1:cK with linespoints pt 7 ps 0.6 lc rgb "#b03020" title "K"
}
unset multiplot
unset output
