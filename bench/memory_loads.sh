#!/usr/bin/env bash
# The program's memory over big loads: the data view of the demo server's 10^6 x 20 table
# "wide", "limit first k" switched off (the whole table loads) and on again (1000 rows, the
# big result released), ROUNDS times. Prints VmHWM (resident peak) and VmRSS (resident now)
# of the program from /proc after the view opened, after each load and after each release.
#   bench/memory_loads.sh [BUILD] [ROUNDS] [OUT] [DISPLAY_NUMBER] [SETTLE_SECONDS]
# The setting and its clicks: bench/wide_view.sh (PEER names another test server program, to
# run two builds against one). A screenshot and the memory map after each load and release
# stay in OUT.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} rounds=${2:-3} out=${3:-$(mktemp -d)} dnum=${4:-57} settle=${5:-5}
source bench/wide_view.sh
report() {  # the program's memory map at each step stays in OUT too (smaps_<step>)
  # One read of the status file: the three figures are of the same moment.
  echo "$1: $(awk '$1 == "VmHWM:" { hwm = $2 } $1 == "VmRSS:" { rss = $2 } $1 == "Threads:" { t = $2 }
    END { printf "VmHWM %.0f MiB, VmRSS %.0f MiB, threads %s", hwm / 1024, rss / 1024, t }' "/proc/$app/status")"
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
