#!/bin/sh
# Plots flights for review: a curled kick, a bouncing lob, a roll, a lob from a
# kick request and a ball in the side netting.
# usage: plot.sh <path to ballsim> <output folder>
set -eu
ballsim=$1
out=$2
mkdir -p "$out"
"$ballsim" launch 0 0 -1500 0 3 22 0.06 0 200 > "$out/curled.csv"
"$ballsim" launch 0 0 -1500 1 11 9 0 0.08 300 > "$out/lob.csv"
"$ballsim" launch 0 0 -1500 0 0 9 0 0 300 > "$out/roll.csv"
for f in curled lob roll; do
  gnuplot <<PLOT
set datafile separator ","
set datafile commentschars "#t"
set terminal pngcairo size 1200,500
set output "$out/$f.png"
set multiplot layout 1,2 title "$f"
set title "from above (x across, z along)"
set xlabel "z"; set ylabel "x"
plot "$out/$f.csv" using 4:2 with linespoints pt 7 ps 0.3 notitle
set title "from the side"
set xlabel "z"; set ylabel "height"; set yrange [0:*]
plot "$out/$f.csv" using 4:3 with linespoints pt 7 ps 0.3 notitle
unset multiplot
PLOT
done

# A lob filed as a kick request, and a ball into the side netting with the
# net's sub-state along its path.
"$ballsim" kick 8 0 0 1500 300 0 2300 60 > "$out/kick.csv"
"$ballsim" net 120 20 2460 5 0.5 9 160 > "$out/net.csv"
gnuplot <<PLOT
set datafile separator ","
set datafile commentschars "#t"
set terminal pngcairo size 1200,500
set output "$out/kick.png"
set multiplot layout 1,2 title "lob from a kick request"
set xlabel "z"; set ylabel "x"
plot "$out/kick.csv" using 4:2 with linespoints pt 7 ps 0.3 notitle
set xlabel "z"; set ylabel "height"; set yrange [0:*]
plot "$out/kick.csv" using 4:3 with linespoints pt 7 ps 0.3 notitle
unset multiplot
set output "$out/net.png"
set multiplot layout 1,2 title "side netting: colour = net sub-state"
set xlabel "z"; set ylabel "x"; set yrange [*:*]; set xtics 50
set palette defined (0 "grey", 1 "red", 2 "orange", 3 "blue", 4 "green", 5 "violet")
plot "$out/net.csv" using 4:2:7 with linespoints pt 7 ps 0.5 palette notitle
set xlabel "tick"; set ylabel "goal state"; set yrange [-0.2:2.2]; set xtics autofreq
plot "$out/net.csv" using 1:6 with steps notitle
unset multiplot
PLOT
echo "kick and net plots in $out"
