# Sourced by the benchmarks of the real program, from the repository's top folder, after
# build, out and dnum are set: starts Xvfb 1600 x 1000 with openbox on :dnum, the demo server
# on an ephemeral port (PEER names another server program, PEER_ARGS adds arguments) and the
# program, and logs in. Sets program, peer, port, app (the program's pid) and pids
# (everything started, ended on exit).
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
# shellcheck disable=SC2086 # the arguments are words
"$peer" --demo ${PEER_ARGS:-} 0 >"$out/peer.out" 2>&1 &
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
