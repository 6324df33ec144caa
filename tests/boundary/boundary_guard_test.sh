#!/usr/bin/env bash
# The boundary guard passes the game's own library and names every kind of
# direct host call in a library that makes them.
# Usage: boundary_guard_test.sh CHECK NM CORE_LIBRARY VIOLATING_LIBRARY
set -uo pipefail
check=$1 nm_tool=$2 core=$3 violating=$4

if ! "$check" "$nm_tool" "$core"; then
    echo "FAIL: the game's own library was refused"
    exit 1
fi
output=$("$check" "$nm_tool" "$violating" 2>&1)
status=$?
echo "$output"
if [[ $status -eq 0 ]]; then
    echo "FAIL: a library that calls the host directly was let through"
    exit 1
fi
for expected in 'file function.*fopen' 'file function.*basic_ifstream' 'output function.*printf' \
    'output function.*std::cout' 'time function.*std::chrono::' 'exit function.*exit'; do
    if ! grep -Eq "$expected" <<<"$output"; then
        echo "FAIL: not reported: $expected"
        exit 1
    fi
done
echo "PASS"
