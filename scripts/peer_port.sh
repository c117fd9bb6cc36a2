# Sourced by scripts that start the test server on an ephemeral port ("--demo ... 0"):
# peer_port LOG TENTHS prints the port that the server's first line in LOG names, waiting up
# to TENTHS tenths of a second for it; prints nothing (and fails) when it did not come.
peer_port() {
  local log=$1 tenths=$2 port=""
  for ((i = 0; i < tenths; ++i)); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] && echo "$port"
}
