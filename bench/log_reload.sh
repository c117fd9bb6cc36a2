#!/usr/bin/env bash
# A data view's reload beside a long log in the real program: a script of N inserts run in a
# script tab fills the log pane (N = 2500: about 256 K characters of entries), then the data
# view of the demo server's "customers" is opened and its "limit first k" toggled ROUNDS
# times with the space bar, each toggle a reload that puts one entry on top of the log, while
# frame_gap grabs the screen every 25 ms and hovers the view's "export" button and the place
# of the wait dialog's "cancel". Prints, per reload, the longest span without a new picture;
# the grabber's logs and a screenshot stay in OUT.
#   bench/log_reload.sh [BUILD] [OUT] [DISPLAY_NUMBER] [N] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} out=${2:-$(mktemp -d)} dnum=${3:-57} n=${4:-2500} rounds=${5:-5}
grabber=$(realpath "${GRABBER:-$build/bench/frame_gap/frame_gap}")
source bench/program_session.sh
file="$out/work/fill_$n.sql"
for ((i = 0; i < n; ++i)); do echo "insert into orders (qty) values ($((i % 1000)));"; done >"$file"
xdotool key ctrl+o; sleep 1.5; xdotool type "$file"; xdotool key Return; sleep 3
xdotool key ctrl+Return
until xdotool search --name "execute infomation" >/dev/null 2>&1; do sleep 0.1; done
sleep 0.5; xdotool key Return; sleep 1
# "customers" in the tree, then "view data" in the tool bar; "limit first k" gets the focus.
xdotool mousemove 105 185 click 1; sleep 0.5; xdotool mousemove 662 67 click 1; sleep 3
limit=(290 230) export_btn=(327 691) cancel_btn=(964 524)
xdotool mousemove "${limit[0]}" "${limit[1]}" click 1; sleep 2; xdotool click 1; sleep 2
for ((r = 1; r <= rounds; ++r)); do
  "$grabber" --seconds 2 --from 0.5 --region 280,300,1320,420 --hover "${export_btn[0]},${export_btn[1]}" "${cancel_btn[0]},${cancel_btn[1]}" \
    >"$out/reload_$r.log" &
  g=$!
  sleep 0.5
  xdotool key space
  wait "$g"
  echo "reload $r: $(tail -n1 "$out/reload_$r.log")"
done
import -window root "$out/after.png"
