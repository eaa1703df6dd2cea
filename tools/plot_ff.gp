# Draws an f-F file written by VELKOR's FFCAL command: the normalized pressure
# F against the finite strain f, as the line of the EoS.
#
#   gnuplot -c tools/plot_ff.gp FILE [PICTURE.png] [TITLE] [FAMILY] [P-UNIT]
#
# The file has no heading: one line "f,F" per point.  For Birch-Murnaghan and
# Natural Strain F is a polynomial in f whose intercept is K0 (a straight line
# of slope 3/2 K0 (K'-4), or 3/2 K0 (K'-2), at third order); for Vinet f is
# (V/V0)^(1/3) and F the logarithm of the Vinet normalized pressure.
# The file does not name its family, so FAMILY (bm, vinet or ns; default bm)
# chooses the axis labels.  PICTURE defaults to FILE.png, TITLE to the file's
# name ("" for a default when more arguments follow), P-UNIT to GPa.  The f
# and F of measured data are drawn by velkor-plot, which has VELKOR compute
# them.

if (ARGC < 1) {
    print "usage: gnuplot -c plot_ff.gp FILE [PICTURE.png] [TITLE] [FAMILY] [P-UNIT]"
    exit status 2
}
file = ARG1
picture = (ARGC >= 2 && ARG2 ne "") ? ARG2 : file.".png"
name = file
while (strstrt(name, "/") > 0) {
    name = name[strstrt(name, "/") + 1:]
}
heading = (ARGC >= 3 && ARG3 ne "") ? ARG3 : name
family = (ARGC >= 4 && ARG4 ne "") ? ARG4 : "bm"
punit = (ARGC >= 5 && ARG5 ne "") ? ARG5 : "GPa"
if (family ne "bm" && family ne "vinet" && family ne "ns") {
    print "plot_ff.gp: FAMILY is bm, vinet or ns, not ".family
    exit status 2
}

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
if (family eq "bm") {
    set xlabel "Eulerian strain f_E"
    set ylabel "normalized pressure F_E (".punit.")"
}
if (family eq "ns") {
    set xlabel "natural strain f_N = ln(V_0/V)/3"
    set ylabel "normalized pressure F_N (".punit.")"
}
if (family eq "vinet") {
    set xlabel "η = (V/V_0)^{1/3}"
    set ylabel "ln H   (H in ".punit.")"
}
plot file using 1:2 with lines lw 2 lc rgb "#1f5fa0" title "F of the EoS"
unset output
