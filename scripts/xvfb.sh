# Sourced by the scripts that need an X server of their own: start_xvfb starts one and sets xvfb_pid and
# DISPLAY. Xvfb picks a free display itself and writes its number once it accepts clients, so parallel runs
# never race for a number. The caller ends it (kill "$xvfb_pid") in its own clean-up.
#
#   start_xvfb NAME FILE    NAME prefixes the error lines; FILE receives the display number
start_xvfb() {
    local name="$1" display_file="$2"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        [ -s "$display_file" ] && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then echo "$name: Xvfb did not start" >&2; exit 1; fi
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then echo "$name: Xvfb did not come up in 30 s" >&2; exit 1; fi
    export DISPLAY=":$(tr -d '[:space:]' < "$display_file")"
}
