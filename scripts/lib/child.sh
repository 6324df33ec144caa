# shellcheck shell=bash
# One long child of a check script, run in a process group of its own, so
# that the script can end it and everything it started (browsers, test
# programs) by that group when it fails or is interrupted. Sourced; the
# script calls kill_child from its EXIT trap and traps INT and TERM to exit.

child_pid=

# run_child COMMAND...: runs COMMAND in its own process group and waits for
# it; whatever of the group outlives it is ended. Returns COMMAND's code.
run_child() {
    local code=0
    set -m
    "$@" &
    child_pid=$!
    set +m
    wait "$child_pid" || code=$?
    kill_child
    return "$code"
}

# kill_child: ends the running child's process group, if there is one.
kill_child() {
    if [[ -n $child_pid ]]; then
        kill -TERM -- "-$child_pid" 2>/dev/null || true
        wait "$child_pid" 2>/dev/null || true
        child_pid=
    fi
    return 0
}
