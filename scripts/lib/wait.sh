# shellcheck shell=bash
# Waiting for something to be seen, in place of a fixed pause. Sourced; the
# script defines fail MESSAGE, which reports and exits.

# wait_for SECONDS WHAT COMMAND [ARGUMENT...]: runs COMMAND in this shell
# until it succeeds, a twentieth of a second apart, and fails after SECONDS
# (whole seconds) with "waited SECONDS s for WHAT". COMMAND may set `seen`
# to what it found instead, which the message then tells as well.
wait_for() {
    local seconds=$1 what=$2 deadline
    shift 2
    seen=
    deadline=$((${EPOCHREALTIME/[.,]/} + seconds * 1000000))
    until "$@"; do
        ((${EPOCHREALTIME/[.,]/} < deadline)) || fail "waited $seconds s for $what${seen:+; last seen: $seen}"
        sleep 0.05
    done
}
