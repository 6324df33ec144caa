#!/usr/bin/env bash
# The launcher in an installed tree, with a stand-in game that reports the
# folder it runs in and the arguments it got: however the launcher is
# reached (absolute or relative path, PATH, symbolic links, after the tree
# is moved), the game must run in the data folder with the arguments as
# given; without a data folder the launcher must fail and not start it.
#
# Usage: launcher_test.sh LAUNCHER BINDIR DATADIR GAMEDIR
# (the last three relative to the prefix, as installed)
set -euo pipefail

launcher_source=$1 bin_rel=$2 data_rel=$3 game_rel=$4

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0

# A prefix whose path has blanks, a glob character and a leading dash part.
make_tree() {
    local prefix=$1
    mkdir -p "$prefix/$bin_rel" "$prefix/$data_rel/resource" "$prefix/$game_rel"
    cp "$launcher_source" "$prefix/$bin_rel/kalonde"
    chmod 755 "$prefix/$bin_rel/kalonde"
    printf '#!/bin/sh\npwd -P\nfor a in "$@"; do printf "<%%s>\\n" "$a"; done\n' >"$prefix/$game_rel/kalonde"
    chmod 755 "$prefix/$game_rel/kalonde"
}

arguments=("9" "two words" "" "*" "-x" "--version")
expect_run() { # name, prefix, command...
    local name=$1 prefix=$2
    shift 2
    local want got
    want=$(
        cd "$prefix/$data_rel" && pwd -P
        for a in "${arguments[@]}"; do printf '<%s>\n' "$a"; done
    )
    if ! got=$("$@" "${arguments[@]}" 2>&1); then
        echo "FAIL $name: the launcher failed: $got"
        failures=$((failures + 1))
    elif [[ $got != "$want" ]]; then
        echo "FAIL $name:"
        echo "  expected: $want"
        echo "  got:      $got"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

prefix="$work/a prefix * with -blanks"
make_tree "$prefix"
launcher=$prefix/$bin_rel/kalonde
mkdir "$work/other" "$work/links"
chmod -R a-w "$prefix"

expect_run "absolute path" "$prefix" "$launcher"
expect_run "from another folder" "$prefix" bash -c 'cd "$1" && shift && exec "$@"' sh "$work/other" "$launcher"
expect_run "relative path" "$prefix" bash -c 'cd "$1" && shift && exec "$@"' sh "$prefix" "./$bin_rel/kalonde"
expect_run "found through PATH" "$prefix" env PATH="$prefix/$bin_rel:$PATH" kalonde
expect_run "CDPATH set" "$prefix" env CDPATH="$work/other" "$launcher"
expect_run "run by bash" "$prefix" bash "$launcher"

ln -s "$launcher" "$work/links/absolute"
ln -s "absolute" "$work/links/chained"
ln -s "../a prefix * with -blanks/$bin_rel/kalonde" "$work/links/relative"
for link in absolute chained relative; do
    expect_run "$link symbolic link" "$prefix" "$work/links/$link"
done

chmod -R u+w "$prefix"
moved="$work/moved tree"
mv "$prefix" "$moved"
expect_run "after the tree is moved" "$moved" "$moved/$bin_rel/kalonde"

rm -rf "${moved:?}/$data_rel"
set +e
got=$("$moved/$bin_rel/kalonde" marker 2>&1)
code=$?
set -e
if [[ $code -ne 28 || $got != *"data folder"* || $got == *"<marker>"* ]]; then
    echo "FAIL no data folder: exit code $code, output: $got"
    failures=$((failures + 1))
else
    echo "ok   no data folder"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
