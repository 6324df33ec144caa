# shellcheck shell=bash
# A check script's children: whether a process number is still one of its
# own (own_child), and one long child run in a process group of its own, so
# that the script can end it and everything it started (browsers, test
# programs) by that group when it fails or is interrupted. Sourced; a script
# that uses run_child calls kill_child from its EXIT trap and traps INT and
# TERM to exit.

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

# own_child PID: whether PID is still a process this shell started (its
# parent is this shell). A process number is given again once its process
# has ended and been reaped, which the shell does by itself, so a number kept
# from an ended child may name another program's process; checking the parent
# keeps the script from signalling or waiting on a stranger.
own_child() {
    local status=
    # Read whole, at once: read line by line it now and then missed its PPid
    # line (the kernel makes the file afresh when the shell seeks back in it,
    # and a line before may have changed length). A file that is gone fails
    # the read, not the script.
    [[ -n $1 ]] || return 1
    read -r -d '' status 2>/dev/null <"/proc/$1/status"
    [[ $status =~ $'\n'PPid:[[:space:]]*([0-9]+) && ${BASH_REMATCH[1]} == "$$" ]]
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
