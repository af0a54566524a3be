#!/bin/sh
# Runs inside xvfb-run: starts the program, waits for its "System Message" box, names every
# window shown at that moment, presses Enter on the box and prints the program's exit status
# ("status running" when it is still up a minute later; it is ended then). The limits are
# generous: only a fault reaches them, on a loaded machine too.
# Arguments: the program, the file for its standard error.
program="$1"
errors="$2"
"$program" 2>"$errors" &
app=$!
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^System Message$' 2>/dev/null | head -n 1)
if [ -z "$box" ]; then
    echo "no box"
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    exit 3
fi
for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "window $(xdotool getwindowname "$w")"
done
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.2
xdotool key Return
i=0
while kill -0 "$app" 2>/dev/null && [ $i -lt 600 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 "$app" 2>/dev/null; then
    echo "status running"
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    exit 0
fi
wait "$app"
echo "status $?"
