# Draws an f-F file written by VELKOR's FFCAL command: the normalized pressure
# F against the finite strain f, as points.
#
#   gnuplot -c tools/plot_ff.gp FILE [PICTURE.png] [TITLE]
#
# The file has no heading: one line "f,F" per point.  For Birch-Murnaghan and
# Natural Strain F is a polynomial in f whose intercept is K0 (a straight line
# of slope 3/2 K0 (K'-4), or 3/2 K0 (K'-2), at third order); for Vinet f is
# (V/V0)^(1/3) and F the logarithm of the Vinet normalized pressure.
# PICTURE defaults to FILE.png, TITLE to the file's name.

if (ARGC < 1) {
    print "usage: gnuplot -c plot_ff.gp FILE [PICTURE.png] [TITLE]"
    exit status 2
}
file = ARG1
picture = (ARGC >= 2) ? ARG2 : file.".png"
name = file
while (strstrt(name, "/") > 0) {
    name = name[strstrt(name, "/") + 1:]
}
heading = (ARGC >= 3) ? ARG3 : name

set encoding utf8
set datafile separator ","
if (strstrt(GPVAL_TERMINALS, "pngcairo") > 0) {
    set terminal pngcairo size 800,600 enhanced font "sans,11"
} else {
    set terminal png size 800,600
}
set output picture
set title heading noenhanced
set grid
set autoscale xfix
set offsets graph 0.02, graph 0.02, graph 0.05, graph 0.05
set lmargin 12
set xlabel "f (finite strain)"
set ylabel "F (normalized pressure)"
plot file using 1:2 with points pt 7 ps 0.8 lc rgb "#1f5fa0" notitle
unset output
