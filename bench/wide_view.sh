# Sourced by the benchmarks of the real program over the demo server's 10^6 x 20 table
# (bench/repaint_gap.sh, bench/memory_loads.sh, bench/load_time.sh), from the repository's
# top folder, after build, out and dnum are set: the session of bench/program_session.sh
# with the demo server's table "wide" of 10^6 rows, then the data view of "wide" opened
# (1000 rows). The clicks are at fixed places of that screen (the window maximised as it
# opens there).
PEER_ARGS="--wide 1000000"
source bench/program_session.sh
# The table "wide" in the tree, then "view data" in the tool bar.
xdotool mousemove 105 288 click 1; sleep 0.5; xdotool mousemove 662 67 click 1; sleep 3
