#!/bin/sh
# Runs inside xvfb-run: starts the program, presses Enter on the port dialog (Enter opens the
# port), waits until the instrument was sent to the default wavelength, then ends the program.
# Arguments: the program, the simulator's log. Exit 0 when the go-to command was logged. The limits
# (a minute for the dialog, two for the start-up) are only reached by a fault, on a loaded machine too.
program="$1"
log="$2"
"$program" &
app=$!
status=1
window=$(timeout 60 xdotool search --sync --name '^COM Port Setting$' 2>/dev/null | head -n 1)
if [ -n "$window" ]; then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
    # 500 nm is 01 f4: the move to the default wavelength ends the start-up sequence.
    i=0
    while [ $i -lt 1200 ]; do
        if grep -q '^06 01 f4$' "$log" 2>/dev/null; then
            status=0
            break
        fi
        sleep 0.1
        i=$((i + 1))
    done
    sleep 0.5
else
    echo "end_to_end: the port dialog did not appear" >&2
fi
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
exit $status
