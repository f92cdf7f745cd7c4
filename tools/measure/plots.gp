# Draws the manual's plots from orvane_measure's CSV files:
#   gnuplot -e "data='<csv folder>'; out='<png folder>'" tools/measure/plots.gp
set datafile separator ","
set datafile commentschars "#"
set terminal pngcairo size 1000,620 enhanced font "DejaVu Sans,12" linewidth 1.5
set grid lc rgb "#d0d0d0"
set key left top box opaque
ratio(i) = word("1.5 2 3 4 6", i) + 0
names = "1.5:1 2:1 3:1 4:1 6:1"
colours = "#1b9e77 #d95f02 #7570b3 #e7298a #66a61e"
colour(i) = word(colours, i)
# The design's gain computer: a 10 dB soft knee around the threshold.
slope(r) = 1 - 1.0 / r
gc(u, r) = 2 * u >= 10 ? slope(r) * u : (2 * u > -10 ? slope(r) * (u + 5) ** 2 / 20 : 0)
gl(u) = u >= 0.5 ? 0.995 * u : (u > -0.5 ? 0.995 * 0.5 * (u + 0.5) ** 2 : 0)

set output out . "/static-compressor.png"
set title "Compressor static curve: threshold 0 dBu (-18 dBFS), make-up 0 dB"
set xlabel "input level above the threshold (dB)"
set ylabel "output level above the threshold (dB)"
set xrange [-20:20]
set yrange [-20:20]
set xtics 5
set ytics 5
set object 1 rect from -5, graph 0 to 5, graph 1 fc rgb "#f2ebd9" fs solid 1.0 noborder behind
set label 1 "knee, 10 dB wide" at 0, -17 center textcolor rgb "#8a7a50"
plot x with lines dt 3 lc rgb "#999999" title "1:1", \
     for [i=1:5] data . "/static-compressor.csv" using 1:($1 - column(i + 1)) with lines lw 2.5 lc rgb colour(i) \
         title word(names, i) . ", sine (from the sound)", \
     for [i=1:5] data . "/static-compressor.csv" every 4 using 1:($1 - column(i + 6)) with points pt 7 ps 0.6 lc rgb colour(i) \
         title (i == 1 ? "dots: constant level (meter reading)" : ""), \
     for [i=1:5] (x - gc(x, ratio(i))) with lines dt 2 lw 1 lc rgb "#333333" title (i == 1 ? "dashed: design" : "")
unset object 1
unset label 1

set output out . "/static-limiter.png"
set title "Limiter static curve: threshold +4 dBu (-14 dBFS), slope 0.995 (200:1), 1 dB knee"
set xrange [-6:12]
set yrange [-6:12]
set xtics 2
set ytics 2
set object 1 rect from -0.5, graph 0 to 0.5, graph 1 fc rgb "#f2ebd9" fs solid 1.0 noborder behind
plot x with lines dt 3 lc rgb "#999999" title "1:1", \
     data . "/static-limiter.csv" using 1:($1 - $2) with lines lw 2.5 lc rgb "#d95f02" title "sine, from the sound", \
     data . "/static-limiter.csv" every 2 using 1:($1 - $3) with points pt 7 ps 0.6 lc rgb "#d95f02" title "constant level, meter reading", \
     (x - gl(x)) with lines dt 2 lw 1 lc rgb "#333333" title "design"
unset object 1
set xtics autofreq
set ytics autofreq

set output out . "/attack.png"
set multiplot layout 1,2 title "Attack: a 1 kHz burst from silence, about 10 dB of reduction"
set xlabel "time after the onset (ms)"
set ylabel "gain reduction (dB)"
set xrange [0:30]
set yrange [0:11]
set key right bottom
set title "Compressor (6:1, 12 dB over the threshold)"
plot data . "/attack-compressor.csv" using 1:2 with lines lw 2.5 lc rgb "#d95f02" title "Fast (3 ms)", \
     data . "/attack-compressor.csv" using 1:3 with lines lw 2.5 lc rgb "#1b9e77" title "Slow (6 ms)"
set title "Limiter (10 dB over the threshold)"
plot data . "/attack-limiter.csv" using 1:2 with lines lw 2.5 lc rgb "#d95f02" title "Fast (2 ms)", \
     data . "/attack-limiter.csv" using 1:3 with lines lw 2.5 lc rgb "#1b9e77" title "Slow (4 ms)"
unset multiplot

set terminal pngcairo size 1000,620 enhanced font "DejaVu Sans,12" linewidth 1.5
recoveryColours = "#1b9e77 #d95f02 #7570b3 #e7298a #a6761d #444444"
set xlabel "time after the burst ends (s, logarithmic)"
set logscale x
set xrange [0.005:12]
set yrange [0:11]
set key right top
do for [section in "compressor limiter"] {
    set output out . "/recovery-" . section . ".png"
    set title "Recovery of the " . section . ": 1 s bursts (fixed times); 50 ms and 3 s bursts (a1, a2)"
    file = data . "/recovery-" . section . ".csv"
    # a1 and a2 after the short burst dashed, after the long one solid, in one colour each
    plot for [i=2:5] file using 1:i with lines lw 2.5 lc rgb word(recoveryColours, i - 1) title columnhead(i), \
         for [j=0:1] file using 1:(column(6 + 2 * j)) with lines lw 2.5 dt 2 lc rgb word(recoveryColours, 5 + j) title columnhead(6 + 2 * j), \
         for [j=0:1] file using 1:(column(7 + 2 * j)) with lines lw 2.5 lc rgb word(recoveryColours, 5 + j) title columnhead(7 + 2 * j)
}
unset logscale x

set output out . "/harmonics.png"
set title "Harmonic colour against gain reduction: 1 kHz, make-up 0 dB"
set xlabel "gain reduction (dB)"
set ylabel "harmonic level relative to the fundamental (dBc)"
set xrange [0:26]
set yrange [-90:-40]
set key right bottom
h(k, a) = 20 * log10(k * a)
plot data . "/harmonics-compressor.csv" using 2:3 with linespoints pt 7 ps 0.6 lw 2 lc rgb "#1b9e77" title "2nd, compressor", \
     data . "/harmonics-compressor.csv" using 2:4 with linespoints pt 5 ps 0.6 lw 2 lc rgb "#66a61e" title "3rd, compressor", \
     data . "/harmonics-limiter.csv" using 2:3 with linespoints pt 7 ps 0.6 lw 2 lc rgb "#d95f02" title "2nd, limiter", \
     data . "/harmonics-limiter.csv" using 2:4 with linespoints pt 5 ps 0.6 lw 2 lc rgb "#e7298a" title "3rd, limiter", \
     [0.5:26] h(0.3, 0.00034 * (x < 24 ? x : 24)) with lines dt 2 lw 1 lc rgb "#333333" title "design (0.3 a and 0.2 a)", \
     [0.5:26] h(0.2, 0.00034 * (x < 24 ? x : 24)) with lines dt 2 lw 1 lc rgb "#333333" notitle, \
     [0.5:26] h(0.3, 0.00072 * (x < 24 ? x : 24)) with lines dt 2 lw 1 lc rgb "#333333" notitle, \
     [0.5:26] h(0.2, 0.00072 * (x < 24 ? x : 24)) with lines dt 2 lw 1 lc rgb "#333333" notitle

set output out . "/oversampling.png"
set multiplot layout 2,1 title "Frequency response of the 2x oversampling (power off: the dry path through both filters)"
set xlabel "frequency (kHz)"
set ylabel "gain (dB)"
set xrange [10:48]
set xtics 2
set yrange [-7:1]
set key left bottom
set title "Top of the band: -6 dB at each host rate's Nyquist frequency"
rates = "44100 48000 96000"
plot for [i=1:3] data . "/oversampling-" . word(rates, i) . ".csv" using ($1 / 1000):2 with lines lw 2 lc rgb colour(i) \
    title word("44.1 48 96", i) . " kHz"
set title "Pass band"
set logscale x
set xtics autofreq
set xlabel "frequency (Hz)"
set xrange [20:48000]
set yrange [-0.01:0.01]
set ytics 0.005
unset key
plot for [i=1:3] data . "/oversampling-" . word(rates, i) . ".csv" using 1:2 with lines lw 2 lc rgb colour(i)
unset multiplot
