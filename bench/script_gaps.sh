#!/usr/bin/env bash
# The longest span without a new picture of a long script run in the real program, from the
# key to the box that ends it. For each CASE a script file of N statements is written, then
# run in a script tab (opened with Ctrl+O, run with Ctrl+Return) or as a script file (F6),
# while frame_gap grabs the window every 25 ms and moves the pointer every 50 ms between a
# tool bar button and the wait dialog's Cancel (hovers the program repaints whenever its
# window thread is free). The grab stops when the box appears; the run's time and the span are printed, the
# grabber's log and a screenshot (box dismissed) stay in OUT. BUSY=1 runs a busy loop on
# every core meanwhile; GRABBER names another frame_gap (of a newer build).
#   bench/script_gaps.sh [BUILD] [OUT] [DISPLAY_NUMBER] CASE...
#   CASE: tab-select:N | tab-insert:N | file-insert:N
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} out=${2:-$(mktemp -d)} dnum=${3:-57}
shift 3 || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(tab-select:2000 tab-insert:50000 file-insert:50000)
grabber=$(realpath "${GRABBER:-$build/bench/frame_gap/frame_gap}")
source bench/program_session.sh
busy=()
stop_busy() { for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done; busy=(); }
trap 'stop_busy; stop' EXIT
# The tool bar's refresh button and the wait dialog's Cancel (the one the dialog, once up, lets
# the pointer hover), and the region from one to the other.
region=180,55,820,475 hover_a=203,67 hover_b=931,516
k=0
for c in "${cases[@]}"; do
  kind=${c%%:*} n=${c##*:} k=$((k + 1))
  file="$out/work/${kind}_$n.sql"
  case $kind in
    *select) for ((i = 0; i < n; ++i)); do echo "select * from customers where first $((i % 5 + 1));"; done >"$file" ;;
    *insert) for ((i = 0; i < n; ++i)); do echo "insert into orders (qty) values ($((i % 1000)));"; done >"$file" ;;
  esac
  # The key that starts the run: Ctrl+Return in the tab, Return in the file chooser of F6.
  if [[ $kind == tab-* ]]; then
    xdotool key ctrl+o; sleep 1.5; xdotool type "$file"; xdotool key Return; sleep 3
    go=ctrl+Return
  else
    xdotool key F6; sleep 1.5; xdotool type "$file"
    go=Return
  fi
  if [ "${BUSY:-0}" = 1 ]; then
    for ((i = 0; i < $(nproc); ++i)); do (while :; do :; done) & busy+=($!); done
  fi
  stopf="$out/stop_$k"
  rm -f "$stopf"
  "$grabber" --seconds 600 --region "$region" --hover "$hover_a" "$hover_b" --stop-file "$stopf" --from 0.5 >"$out/gap_$k.log" &
  g=$!
  sleep 0.5
  start=$(date +%s.%N)
  xdotool key "$go"
  until xdotool search --name "execute infomation" >/dev/null 2>&1; do sleep 0.02; done
  end=$(date +%s.%N)
  touch "$stopf"
  wait "$g" || true
  stop_busy
  awk -v c="$c" -v a="$start" -v b="$end" -v busy="${BUSY:-0}" 'BEGIN { printf "%s%s: %.2f s to the box; ", c, busy == 1 ? " (busy)" : "", b - a }'
  tail -n1 "$out/gap_$k.log"
  sleep 0.5
  xdotool key Return
  sleep 1
  import -window root "$out/after_$k.png"
done
