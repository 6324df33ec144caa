# shellcheck shell=bash
# A private X server for the scripts that run the game in one. Sourced; the
# script defines fail MESSAGE, which reports and exits.
#
# Xvfb picks a free display number itself and writes it to a pipe once it
# takes connections, so scripts running side by side on one machine never
# race for a number or share a server, and nothing needs to poll for it.

source "$(dirname "${BASH_SOURCE[0]}")/child.sh"

xvfb_pid=

# start_xvfb FOLDER [ARGUMENT...]: starts Xvfb with a 1280 x 1024 screen, kept
# as it is while no client is connected, and the ARGUMENTs, its log in
# FOLDER/xvfb.log, sets xvfb_pid and exports DISPLAY once the server answers.
start_xvfb() {
    local folder=$1 pipe=$1/xvfb-display number=
    shift
    mkfifo -m 600 "$pipe" || fail "cannot make a pipe for Xvfb's display number"
    # -noreset: by default the server resets whenever its last client leaves,
    # as it does between the games a check plays, and a client connecting at
    # that moment is dropped ("openbox did not start: Failed to open the
    # display", with the server running). On a loaded machine two loops of
    # xdpyinfo against one server saw that 30 times in 2,000 connections
    # with resets, never in 2,000 with -noreset.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$pipe" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # One line with the number, or the end of the pipe if Xvfb ended first.
    read -r -t 30 number <"$pipe" || true
    rm -f "$pipe"
    [[ $number =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$folder/xvfb.log")"
    export DISPLAY=:$number
}

# stop_xvfb: ends the server that start_xvfb started, if it runs.
stop_xvfb() {
    if own_child "$xvfb_pid"; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
    return 0
}
