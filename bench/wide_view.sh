# Sourced by the benchmarks of the real program over the demo server's 10^6 x 20 table
# (bench/repaint_gap.sh, bench/memory_loads.sh), from the repository's top folder, after
# build, out and dnum are set: starts Xvfb 1600 x 1000 with openbox on :dnum, the demo server
# with --wide 1000000 on an ephemeral port (PEER names another server program) and the
# program, logs in and opens the data view of "wide" (1000 rows). Sets program, peer, port,
# app (the program's pid) and pids (everything started, ended on exit). The clicks are at
# fixed places of that screen (the window maximised as it opens there).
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
