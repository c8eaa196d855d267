#!/bin/sh
# Plots three flights for review: a curled kick, a bouncing lob and a roll.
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
echo "plots in $out"
