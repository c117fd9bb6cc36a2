#!/usr/bin/env bash
# The repaint gap of a big load in the real program: the data view of the demo server's
# 10^6 x 20 table "wide", "limit first k" switched off (the whole table loads) and on again,
# ROUNDS times, while frame_gap grabs the screen every 25 ms and moves the pointer every
# 50 ms between the view's "export" button and the place of the wait dialog's "cancel" (a
# hover that the program repaints whenever its window thread is free). Prints, per full
# load, the longest span without a new picture; the grabber's logs stay in OUT.
#   bench/repaint_gap.sh [BUILD] [ROUNDS] [OUT] [DISPLAY_NUMBER]
# The setting and its clicks: bench/wide_view.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} rounds=${2:-5} out=${3:-$(mktemp -d)} dnum=${4:-57}
grabber=$(realpath "$build/bench/frame_gap/frame_gap")
source bench/wide_view.sh
limit=(290 230) export_btn=(327 691) cancel_btn=(964 524)
# "limit first k" gets the focus (off and on once: a load of the whole table, then 1000 rows);
# the rounds toggle it with the space bar, which leaves the pointer and its hover alone (a
# click would hold the pointer on the check box until its release has been handled).
xdotool mousemove "${limit[0]}" "${limit[1]}" click 1; sleep 3; xdotool click 1; sleep 2
for ((r = 1; r <= rounds; ++r)); do
  "$grabber" --seconds 4 --region 280,300,1320,420 --hover "${export_btn[0]},${export_btn[1]}" "${cancel_btn[0]},${cancel_btn[1]}" \
    >"$out/round_$r.log" &
  g=$!
  sleep 0.5
  # "limit first k" off: the whole table loads.
  xdotool key space
  wait "$g"
  echo "round $r: $(tail -n1 "$out/round_$r.log")"
  import -window root "$out/round_$r.png"
  # On again: 1000 rows.
  xdotool key space
  sleep 2
done
