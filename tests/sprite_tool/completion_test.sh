#!/bin/bash
# The bash completion of both programs, run as bash runs it: each line of
# the table is typed up to the cursor at its end, the completion function
# is called, and what it offers is compared. The options offered for a
# command are those its --help describes, so the completion cannot drift
# from the programs.
#   completion_test.sh SPRITE_TOOL EDITOR COMPLETION_DIR
set -u
tool=$(realpath "$1")
editor=$(realpath "$2")
completions=$(realpath "$3")

if [[ ! -r /usr/share/bash-completion/bash_completion ]]; then
    echo "bash-completion is not installed (scripts/setup.sh test installs it)"
    exit 1
fi
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
source "$completions/morvantilux"
source "$completions/morvantilux-sprite"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir frames
touch hero.spr walk.png palette.txt

failures=0

# What the completion offers for LINE (the cursor at its end), one a line, sorted.
offers() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    if [[ $line == *' ' ]]; then
        COMP_WORDS+=('')
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

expect() {
    local line=$1
    local expected
    expected=$(printf '%s\n' "${@:2}" | sed '/^$/d' | sort)
    local got
    got=$(offers "$line")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line'"
        echo "  expected: $(echo "$expected" | tr '\n' ' ')"
        echo "  offered:  $(echo "$got" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
}

# The long options a --help text describes.
described() {
    grep -oE '(^|[ ,])--[a-z][a-z-]*' | sed -E 's/^[ ,]//' | sort -u
}

# The sprite tool: its commands, and then each command's own options.
expect 'morvantilux-sprite ' info topng frompng tosource mask pack unpack
expect 'morvantilux-sprite to' topng tosource
expect 'morvantilux-sprite -' --help -h --version -V
for command in info topng frompng tosource mask pack unpack; do
    mapfile -t options < <("$tool" "$command" --help | grep -E '^      --' | described)
    expect "morvantilux-sprite $command --" "${options[@]}" --help
done
expect 'morvantilux-sprite topng --s' --scale --size --strip
expect 'morvantilux-sprite mask hero.spr out.spr --transparent ' {0..15}
expect 'morvantilux-sprite mask hero.spr out.spr --transparent 1' 1 10 11 12 13 14 15
expect 'morvantilux-sprite topng --scale ' 
expect 'morvantilux-sprite topng hero.spr out.png --palette p' palette.txt
expect 'morvantilux-sprite info h' hero.spr
expect 'morvantilux-sprite frompng ' frames walk.png
expect 'morvantilux-sprite frompng walk.png h' hero.spr
expect 'morvantilux-sprite unpack hero.spr ' frames
expect 'morvantilux-sprite unpack ' frames hero.spr palette.txt walk.png
expect 'morvantilux-sprite pack all.spr hero.spr w' walk.png

# The editor: the options its --help describes, then one FILE.
mapfile -t editor_options < <("$editor" --help | described)
expect 'morvantilux --' "${editor_options[@]}"
expect 'morvantilux ' frames hero.spr palette.txt walk.png
expect 'morvantilux hero.spr '

if ((failures > 0)); then
    echo "$failures completion checks failed"
    exit 1
fi
echo "every completion offered what the programs take"
