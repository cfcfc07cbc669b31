#!/usr/bin/env bash
# Checks the bash completion against the programs' own --help: every
# command and option there is offered, compare-state names come from the
# machine, and pressing Tab never makes a machine or a program directory.
# Usage: completion_test.sh TIDEWL SETUP_PROGRAM COMPLETIONS_DIR
set -uo pipefail
tidewl=$(realpath "$1") setup=$(realpath "$2") completions=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
unset WINEPREFIX
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The words offered for a command line ending in the word being typed. The
# line is split into words as bash splits it for completion: at blanks, and
# with "=" a word of its own (COMP_WORDBREAKS), so --machine=DIR is three.
offered()
{
    local line=$1 function=$2 word part
    local -a split
    read -r -a split <<<"$line"
    COMP_WORDS=()
    for word in "${split[@]}"; do
        while [[ $word == *=* ]]; do
            part=${word%%=*}
            [[ -n $part ]] && COMP_WORDS+=("$part")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function"
    printf '%s\n' "${COMPREPLY[@]}"
}

expect_offered()
{
    local line=$1 function=$2 word
    shift 2
    local words
    words=$(offered "$line" "$function")
    for word in "$@"; do
        grep -qxF -- "$word" <<<"$words" || fail "'$line' does not offer $word (offers: $(echo $words))"
    done
}

source "$completions/tidewl"
source "$completions/tidewell-install"

# The programs are completed under the names the tests call them by.
mkdir -p "$work/bin"
ln -s "$tidewl" "$work/bin/tidewl"
ln -s "$setup" "$work/bin/tidewell-install"
export PATH=$work/bin:$PATH

# Every command and option of tidewl --help.
help=$(tidewl --help)
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z-]+' | tr -d ' ')
options=$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -oE '^  --[a-z-]+' | tr -d ' ')
[ -n "$commands" ] && [ -n "$options" ] || fail "tidewl --help lists no commands or options"
for word in $commands $options; do
    [ "$word" = --json ] && continue  # offered after the commands that have it
    expect_offered "tidewl " _tidewl "$word"
done
expect_offered "tidewl list " _tidewl --json
expect_offered "tidewl store " _tidewl --check
expect_offered "tidewl analyze " _tidewl --json --view
expect_offered "tidewl uninstall " _tidewl --dry-run --json --protocol --force
expect_offered "tidewl print " _tidewl options compare-state report
expect_offered "tidewl --machine /tmp fr" _tidewl freeze

# No machine yet: Tab lists no names and makes nothing.
offered "tidewl analyze " _tidewl >/dev/null
[ ! -e "$HOME/.local/share/tidewell" ] || fail "completion made the demo machine"
machine=$work/machine
mkdir -p "$machine/dosdevices" "$work/c"
ln -s "$work/c" "$machine/dosdevices/c:"
offered "tidewl --machine $machine uninstall " _tidewl >/dev/null
[ -z "$(ls -A "$work/c")" ] || fail "completion wrote onto drive C: of a machine without a program directory"

# A machine with compare states: their names are offered.
tidewl --machine "$machine" freeze before >/dev/null 2>&1 || fail "freeze on the test machine"
tidewl --machine "$machine" freeze after >/dev/null 2>&1 || fail "freeze on the test machine"
expect_offered "tidewl --machine $machine analyze " _tidewl BEFORE AFTER
expect_offered "tidewl --machine=$machine uninstall --dry-run " _tidewl BEFORE AFTER
expect_offered "tidewl --machine $machine print report " _tidewl BEFORE --pdf --lines
expect_offered "tidewl --machine $machine uninstall A" _tidewl AFTER
expect_offered "tidewl --machine=$machine --program-dir=C:\\TIDEWL\\ analyze " _tidewl BEFORE AFTER
expect_offered "tidewl --machine=$work/ma" _tidewl "$machine"

# The demo machine where tidewl finds it: under XDG_DATA_HOME when it is set.
XDG_DATA_HOME=$work/xdg tidewl freeze other >/dev/null 2>&1 || fail "freeze on the demo machine under XDG_DATA_HOME"
XDG_DATA_HOME=$work/xdg expect_offered "tidewl analyze " _tidewl OTHER

# Every option of the setup program's --help.
setup_options=$(tidewell-install --help | sed -n '/^Options:/,/^$/p' | grep -oE '^  --[a-z-]+' | tr -d ' ')
[ -n "$setup_options" ] || fail "tidewell-install --help lists no options"
for word in $setup_options; do
    expect_offered "tidewell-install " _tidewell_install "$word"
done
expect_offered "tidewell-install --answer " _tidewell_install yes no

if [ $failures -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "completion: all offered"
