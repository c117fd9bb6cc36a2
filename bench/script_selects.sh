#!/usr/bin/env bash
# A script of N selects in the real program, each adding a result tab: for each N given, a
# script file of N selects of the demo server's "customers" is opened in a script tab and run
# with Ctrl+Return; the time is from the key to the box that ends the run (polled every 20
# ms), the run's time per statement beside it. A screenshot of the tab after each run stays
# in OUT (the box dismissed).
#   bench/script_selects.sh [BUILD] [OUT] [DISPLAY_NUMBER] [N...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} out=${2:-$(mktemp -d)} dnum=${3:-57}
shift 3 || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 2000)
source bench/program_session.sh
for n in "${counts[@]}"; do
  file="$out/work/selects_$n.sql"
  for ((i = 0; i < n; ++i)); do echo "select * from customers where first $((i % 5 + 1));"; done >"$file"
  xdotool key ctrl+o
  sleep 1.5
  xdotool type "$file"
  xdotool key Return
  sleep 2
  start=$(date +%s.%N)
  xdotool key ctrl+Return
  until xdotool search --name "execute infomation" >/dev/null 2>&1; do sleep 0.02; done
  end=$(date +%s.%N)
  awk -v n="$n" -v a="$start" -v b="$end" 'BEGIN { printf "%d selects: %.2f s, %.2f ms a statement\n", n, b - a, (b - a) * 1000 / n }'
  sleep 0.5
  xdotool key Return
  sleep 1
  import -window root "$out/selects_$n.png"
done
