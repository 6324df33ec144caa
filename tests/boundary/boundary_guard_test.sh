#!/usr/bin/env bash
# The boundary guard passes the game's own library, and refuses by name each
# host call of a library that makes them: as built, built with -flto, and
# read by a tool that shows no symbols.
# Usage: boundary_guard_test.sh CHECK NM OBJDUMP CORE_LIBRARY VIOLATING_LIBRARY VIOLATING_LTO_LIBRARY
set -uo pipefail
check=$1 nm_tool=$2 objdump_tool=$3 core=$4 violating=$5 violating_lto=$6
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$check" --objdump "$objdump_tool" "$nm_tool" "$core"; then
    fail "the game's own library was refused"
fi

output=$("$check" --objdump "$objdump_tool" "$nm_tool" "$violating" 2>&1) && fail "a library that calls the host directly was let through"
echo "$output"
# Each call, as the guard names it; std::this_thread::sleep_for is nanosleep.
expected=(
    'fopen' 'printf' 'std::chrono::_V2::steady_clock::now()' 'std::basic_ifstream<char, std::char_traits<char> >::~basic_ifstream()'
    'std::cout' 'read' 'fgets' 'open' 'scanf' 'std::cin' 'timespec_get' 'std::terminate()' 'syscall' 'system' 'getenv'
    'SDL_Delay' 'SDL_GetTicks' 'emscripten_get_now' 'nanosleep' 'exit'
)
reported=$(sed -nE "s/^check-boundary: not for the game's code: (.*), in [^,]*$/\1/p" <<<"$output" | sed -E 's/ \(as [^)]*\)$//')
for name in "${expected[@]}"; do
    grep -qxF -- "$name" <<<"$reported" || fail "not refused by name: $name"
done
grep -q "not for the game's code: the rdtsc instruction, in boundary_violations" <<<"$output" ||
    fail "the rdtsc instruction was not found"
# The checked forms that GCC makes under _FORTIFY_SOURCE, named as what they stand for.
for form in 'read (as __read_chk)' 'fgets (as __fgets_chk)' 'open (as __open_2)' 'scanf (as __isoc99_scanf)'; do
    checked=${form#*as }
    if "$nm_tool" -u "$violating" | grep -w -- "${checked%)}" >/dev/null; then
        grep -qF -- "not for the game's code: $form" <<<"$output" || fail "not refused by name: $form"
    fi
done

# "-": the compiler makes no GCC LTO objects.
if [[ $violating_lto != - ]]; then
    output=$("$check" "$nm_tool" "$violating_lto" 2>&1) && fail "an LTO library was let through"
    grep -q 'GCC LTO objects' <<<"$output" || fail "the LTO library was not refused for what it is: $output"
fi

output=$("$check" true "$core" 2>&1) && fail "a library that shows no symbols was let through"
grep -q 'shows no symbols' <<<"$output" || fail "a library without symbols was not refused for it: $output"

[[ $failures -eq 0 ]] && echo PASS
exit $((failures != 0))
