#!/usr/bin/env bash
# The sample region's sounds: the 58 lobby effects as short tones and noises
# under wav/, and three ten-second music tracks under mp3/, made with sox
# and lame into the folder given.
#   recipe.sh <output folder>
set -euo pipefail
out=$1
mkdir -p "$out/wav" "$out/mp3"

# name, kind (sine, square, triangle, pinknoise, whitenoise), frequency, seconds
effects=(
  "fesfx_confirm_2007 sine 880 0.12"    "fesfx_updown_2007 triangle 660 0.08"
  "fesfx_new_sideselect_2007 sine 990 0.1" "fesfx_error_2007 square 220 0.2"
  "fesfx_sideselect_2007 sine 740 0.1"  "fesfx_paneselect_2007 triangle 1200 0.06"
  "flight_shorter whitenoise 0 0.3"     "10sec_warning square 440 0.25"
  "10sec_count sine 1000 0.05"          "lp_gain2 sine 523 0.2"
  "blockA_4 triangle 392 0.1"           "blockA_3 triangle 440 0.1"
  "blockA_2 triangle 494 0.1"           "blockA_1 triangle 523 0.1"
  "blockC pinknoise 0 0.15"             "blockB_1 sine 587 0.1"
  "blockB_4 sine 659 0.1"               "blockB_2 sine 698 0.1"
  "blockB_5 sine 784 0.1"               "choice sine 1320 0.08"
  "block_reset whitenoise 0 0.12"       "block_reset_finish sine 330 0.2"
  "block_special2 triangle 1760 0.15"   "cursor_move1 sine 1500 0.03"
  "morale2 sine 600 0.25"               "morale3 sine 700 0.25"
  "start_simul square 330 0.3"          "start_game square 392 0.3"
  "start_gamefirst1 sine 440 0.3"       "start_gamefirst2 sine 494 0.3"
  "start_gamefirst4 sine 587 0.3"       "start_gamesec1 triangle 440 0.3"
  "start_gamesec2 triangle 494 0.3"     "start_gamesec3 triangle 523 0.3"
  "goal_my1 pinknoise 0 0.5"            "goal_my2 pinknoise 0 0.45"
  "goal_my3 pinknoise 0 0.4"            "goal_my4 pinknoise 0 0.35"
  "goal_my5 pinknoise 0 0.3"            "goal_opp1 whitenoise 0 0.3"
  "goal_opp3 whitenoise 0 0.25"         "goal_opp4 whitenoise 0 0.2"
  "goal_opp5 whitenoise 0 0.15"         "player_exchange sine 880 0.2"
  "player_myyellow square 1100 0.15"    "player_oppyellow square 900 0.15"
  "player_tack1 whitenoise 0 0.08"      "player_tack2 whitenoise 0 0.1"
  "player_tack3 whitenoise 0 0.12"      "result_win1 sine 523 0.4"
  "result_win2 sine 659 0.4"            "result_win3 sine 784 0.4"
  "result_win4 sine 1046 0.4"           "result_draw2 triangle 440 0.4"
  "result_draw3 triangle 392 0.4"       "result_lost1 square 196 0.4"
  "result_lost3 square 174 0.4"
)
for e in "${effects[@]}"; do
  read -r name kind freq secs <<<"$e"
  if [ "$freq" = 0 ]; then tone=("$kind"); else tone=("$kind" "$freq"); fi
  sox -n -r 22050 -c 1 -b 16 "$out/wav/$name.wav" synth "$secs" "${tone[@]}" fade 0 "$secs" 0.02 vol 0.4
done

tracks=("track1 220 277" "track2 196 247" "track3 262 330")
for t in "${tracks[@]}"; do
  read -r name a b <<<"$t"
  sox -n -r 22050 -c 2 -b 16 "$out/mp3/$name.wav" synth 10 sine "$a" sine "$b" tremolo 2 40 fade 0.5 10 1 vol 0.3
  lame --quiet -b 64 "$out/mp3/$name.wav" "$out/mp3/$name.mp3"
  rm "$out/mp3/$name.wav"
done
