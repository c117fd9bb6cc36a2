#!/usr/bin/env bash
# The time of a big load in the real program, the key press to the last new picture: the
# data view of the demo server's 10^6 x 20 table "wide", "limit first k" switched off (the
# whole table loads) and on again, ROUNDS times, while frame_gap grabs the whole screen every
# 25 ms without moving the pointer, so that every change is the program's own (the box
# toggled, the wait dialog, the rows and the scroll bar of the loaded table). Prints, per full
# load, the seconds from the key press to the last change within 4 s; the logs stay in OUT.
#   bench/load_time.sh [BUILD] [ROUNDS] [OUT] [DISPLAY_NUMBER]
# Two builds compare in one session by running this for each in turn (PEER may name one
# test server program for both). The setting and its clicks: bench/wide_view.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} rounds=${2:-5} out=${3:-$(mktemp -d)} dnum=${4:-57}
grabber=$(realpath "$build/bench/frame_gap/frame_gap")
source bench/wide_view.sh
limit=(290 230)
xdotool mousemove "${limit[0]}" "${limit[1]}" click 1; sleep 3; xdotool click 1; sleep 2
for ((r = 1; r <= rounds; ++r)); do
  : >"$out/mark_$r"
  "$grabber" --seconds 4 --region 0,0,1600,1000 --mark-file "$out/mark_$r" >"$out/load_$r.log" &
  g=$!
  sleep 0.5
  echo "off" >"$out/mark_$r"
  xdotool key space
  wait "$g"
  awk -v r="$r" '$2 == "mark" { m = $1 } $2 == "frame" && m != "" { last = $1 }
    END { if (m == "") print "round " r ": no mark"; else printf "round %d: %.3f s\n", r, last - m }' "$out/load_$r.log"
  xdotool key space
  sleep 2
done
