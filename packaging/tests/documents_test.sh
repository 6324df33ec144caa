#!/usr/bin/env bash
# The manual page renders without a warning from either formatter, and the
# desktop entry and the AppStream metadata pass their validators without a
# remark. A checker that is not installed is skipped (exit code 77 when none
# of them could run).
#
# Usage: documents_test.sh MAN_PAGE DESKTOP_ENTRY METAINFO
set -uo pipefail

man_page=$1 desktop=$2 metainfo=$3
failures=0 ran=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME COMMAND...: passes when the command succeeds and writes nothing
# on standard error.
check() {
    local name=$1 tool=$2 status
    shift
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skip $name: $tool is not installed"
        return
    fi
    ran=$((ran + 1))
    "$@" >"$work/out" 2>"$work/err"
    status=$?
    if [[ $status -ne 0 || -s $work/err ]]; then
        echo "FAIL $name (exit code $status):"
        # What the checker said: its errors, or else its report.
        if [[ -s $work/err ]]; then cat "$work/err"; else head -n 40 "$work/out"; fi | sed 's/^/  /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check "mandoc -Tlint" mandoc -Tlint -W all "$man_page"
check "man --warnings" man --warnings -E UTF-8 -l "$man_page"
check "desktop-file-validate" desktop-file-validate "$desktop"
# Any remark that is not merely pedantic fails the validation.
check "appstreamcli validate" appstreamcli validate --no-net --strict "$metainfo"

# The game's name and its sections, as a reader looks for them.
if command -v man >/dev/null 2>&1; then
    text=$(MANWIDTH=80 man -E UTF-8 -l "$man_page" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS USAGE FILES "EXIT STATUS" EXAMPLES; do
        if ! grep -q "^$section\$" <<<"$text"; then
            echo "FAIL the manual page has no $section section"
            failures=$((failures + 1))
        fi
    done
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
[[ $ran -eq 0 ]] && exit 77
exit 0
