#!/usr/bin/env bash
# The program's memory over big loads: the data view of the demo server's 10^6 x 20 table
# "wide", "limit first k" switched off (the whole table loads) and on again (1000 rows, the
# big result released), ROUNDS times. Prints VmHWM (resident peak) and VmRSS (resident now)
# of the program from /proc after the view opened, after each load and after each release.
#   bench/memory_loads.sh [BUILD] [ROUNDS] [OUT] [DISPLAY_NUMBER] [SETTLE_SECONDS]
# The clicks are at fixed places of a 1600 x 1000 screen with openbox (the window maximised
# as it opens there), as in bench/repaint_gap.sh. A screenshot and the memory map after each load and
# release stay in OUT. PEER names another test server program (to run two builds against one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} rounds=${2:-3} out=${3:-$(mktemp -d)} dnum=${4:-57} settle=${5:-5}
program=$(realpath "$build/app/ruv_mdb_cli") peer=$(realpath "${PEER:-$build/tests/peer/ruv_test_peer}")
mkdir -p "$out/work"
export DISPLAY=":$dnum"
pids=()
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap stop EXIT
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
sleep 1
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
"$peer" --demo --wide 1000000 0 >"$out/peer.out" 2>&1 &
pids+=($!)
source scripts/peer_port.sh
port=$(peer_port "$out/peer.out" 300) || { echo "the demo server did not start"; exit 1; }
(cd "$out/work" && exec "$program") >"$out/program.log" 2>&1 &
app=$!
pids+=($app)
sleep 3
# The login dialog: user, password, address kept, port.
xdotool type u; xdotool key Tab; xdotool type p; xdotool key Tab Tab ctrl+a; xdotool type "$port"; xdotool key Return
sleep 3
# The table "wide" in the tree, then "view data" in the tool bar.
xdotool mousemove 105 288 click 1; sleep 0.5; xdotool mousemove 662 67 click 1; sleep 3
mib() { awk -v k="$1:" '$1 == k { printf "%.0f", $2 / 1024 }' "/proc/$app/status"; }
report() {  # the program's memory map at each step stays in OUT too (smaps_<step>)
  echo "$1: VmHWM $(mib VmHWM) MiB, VmRSS $(mib VmRSS) MiB, threads $(awk '$1 == "Threads:" { print $2 }' "/proc/$app/status")"
  cp "/proc/$app/smaps" "$out/smaps_${1// /_}"
}
report "view open"
limit=(290 230)
# "limit first k" gets the focus; then the space bar toggles it.
xdotool mousemove "${limit[0]}" "${limit[1]}" click 1
sleep "$settle"
report "load 1"
import -window root "$out/load_1.png"
for ((r = 1; r <= rounds; ++r)); do
  if ((r > 1)); then
    xdotool key space
    sleep "$settle"
    report "load $r"
    import -window root "$out/load_$r.png"
  fi
  xdotool key space
  sleep "$settle"
  report "release $r"
  import -window root "$out/release_$r.png"
done
