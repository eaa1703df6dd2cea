# Draws a P-V-K table written by VELKOR's PVCAL command: the volume (or cell
# edge) and the bulk modulus K against pressure, in two panels over a common
# pressure axis, the EoS as lines with a band of ±1 ESD when the table carries
# uncertainties, and the measured points of a VELKOR data file when one is
# given, with their ESD bars.
#
#   gnuplot -c tools/plot_pvk.gp TABLE [PICTURE.png] [DATA] [P-UNIT] [V-UNIT]
#
# The table file: line 1 holds the EoS family, line 2 the column heading, then
# one comma-separated row per pressure.  With uncertainties (heading with sigV
# or sigL) the columns are P, V, sigV, K, sigK, K', sigK', K'', f, F;
# without them P, V, K, K', K'', f, F.  PICTURE defaults to TABLE.png ("" for
# the default when more arguments follow).  DATA is the data file the EoS was
# fitted to, without temperatures (a table holds one); its columns are found
# from the keywords of its FORMAT line, and its values must stand apart by
# blanks (as velkor-data and the examples write them).  The units default to
# GPa and Å³ (Å for a cell edge); VELKOR itself has none.

if (ARGC < 1) {
    print "usage: gnuplot -c plot_pvk.gp TABLE [PICTURE.png] [DATA] [P-UNIT] [V-UNIT]"
    exit status 2
}
table = ARG1
picture = (ARGC >= 2 && ARG2 ne "") ? ARG2 : table.".png"
data = (ARGC >= 3) ? ARG3 : ""
punit = (ARGC >= 4 && ARG4 ne "") ? ARG4 : "GPa"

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
vunit = (ARGC >= 5 && ARG5 ne "") ? ARG5 : (linear ? "Å" : "Å^3")

# The data file: the FORMAT line gives the field of each quantity (the rank of
# its keyword; only the first four letters count); the data lines follow it.
dP = 0
dX = 0
dSP = 0
dSX = 0
dT = 0
if (data ne "") {
    set datafile separator "\t"
    format = ""
    formatLine = -1
    stats data using (formatLine < 0 && (word(strcol(1), 1) eq "FORMAT" || \
        word(strcol(1), 1) eq "format") ? (format = strcol(1), formatLine = $0, 0) : 0) nooutput
    if (formatLine < 0) {
        print "plot_pvk.gp: no FORMAT line in ".data
        exit status 1
    }
    do for [i = 2:words(format)] {
        key = word(format, i)[1:4]
        if (key eq "PRES" || key eq "pres") { dP = i - 1 }
        if (key eq "VOLU" || key eq "volu" || key eq "LINE" || key eq "line") { dX = i - 1 }
        if (key eq "SIGP" || key eq "sigp") { dSP = i - 1 }
        if (key eq "SIGV" || key eq "sigv" || key eq "SIGL" || key eq "sigl") { dSX = i - 1 }
        if (key eq "TEMP" || key eq "temp") { dT = i - 1 }
    }
    if (dT > 0) {
        print "plot_pvk.gp: ".data." has temperatures, a table only one: no points drawn"
        exit status 1
    }
    if (dP == 0 || dX == 0) {
        print "plot_pvk.gp: the FORMAT line of ".data." names no pressure or no volume"
        exit status 1
    }
    # Error bars of a column that the file lacks are 0.  The points go into
    # arrays, for the table is read with another separator.
    field(c) = (c > 0) ? column(c) : 0
    set datafile separator whitespace
    stats data skip formatLine + 1 using dP nooutput
    array DP[STATS_records]
    array DX[STATS_records]
    array DSP[STATS_records]
    array DSX[STATS_records]
    n = 0
    stats data skip formatLine + 1 using (n = n + 1, DP[n] = column(dP), DX[n] = column(dX), \
        DSP[n] = field(dSP), DSX[n] = field(dSX), 0) nooutput
}
with_data = dP > 0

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
set ylabel (linear ? "cell edge a (".vunit.")" : "volume V (".vunit.")")
set datafile separator ","
eos = (linear ? "a" : "V")." of the EoS"
band = with_esd ? (linear ? "a ± 1 ESD" : "V ± 1 ESD") : ""
if (with_esd && with_data) {
    plot table skip 2 using 1:(column(cV) - column(cSigV)):(column(cV) + column(cSigV)) \
            with filledcurves fc rgb "#b8cce4" fs solid 0.6 noborder title band, \
         "" skip 2 using 1:cV with lines lw 2 lc rgb "#1f5fa0" title eos, \
         [i = 1:n:1] "+" using (DP[int(i)]):(DX[int(i)]):(DSP[int(i)]):(DSX[int(i)]) \
            with xyerrorbars pt 7 ps 0.7 lc rgb "#b03020" title "data ± 1 ESD"
}
if (with_esd && !with_data) {
    plot table skip 2 using 1:(column(cV) - column(cSigV)):(column(cV) + column(cSigV)) \
            with filledcurves fc rgb "#b8cce4" fs solid 0.6 noborder title band, \
         "" skip 2 using 1:cV with lines lw 2 lc rgb "#1f5fa0" title eos
}
if (!with_esd && with_data) {
    plot table skip 2 using 1:cV with lines lw 2 lc rgb "#1f5fa0" title eos, \
         [i = 1:n:1] "+" using (DP[int(i)]):(DX[int(i)]):(DSP[int(i)]):(DSX[int(i)]) \
            with xyerrorbars pt 7 ps 0.7 lc rgb "#b03020" title "data ± 1 ESD"
}
if (!with_esd && !with_data) {
    plot table skip 2 using 1:cV with lines lw 2 lc rgb "#1f5fa0" title eos
}
set format x "% g"
set xlabel "pressure P (".punit.")"
set ylabel "bulk modulus K (".punit.")"
set key top left opaque
if (with_esd) {
    plot table skip 2 using 1:(column(cK) - column(cSigK)):(column(cK) + column(cSigK)) \
            with filledcurves fc rgb "#f2c4bc" fs solid 0.6 noborder title "K ± 1 ESD", \
         "" skip 2 using 1:cK with lines lw 2 lc rgb "#b03020" title "K of the EoS"
} else {
    plot table skip 2 using 1:cK with lines lw 2 lc rgb "#b03020" title "K of the EoS"
}
unset multiplot
unset output
