#!/usr/bin/env bash
# The docs (README.md and docs/*.md) name only what there is. In their code (a
# `span`, or a line of an indented block), each command line that starts one of
# the project's commands gives it only flags its --help names, and scripts/test
# only its stages; each cmake or ctest --preset names a preset of that kind in
# CMakePresets.json; each path under the project's own folders exists. Each
# link to a file of the tree leads to that file and, with an #anchor, to one of
# its headings.
#   docs_test.sh [--help]
# shellcheck disable=SC2317  # the checks run through run_case
set -euo pipefail
# shellcheck source=tests/scripts/test_lib.sh
source "$(dirname "$0")/test_lib.sh"
cd "$source_dir"

# The folders a path the docs name may start with: the tree's own, not what
# the scripts make (build/, dist/).
TREE_FOLDERS='(\.ci|bench|cmake|core|docs|res|scripts|tests|ui)/'

# Prints the command lines in the code of a Markdown file, one a line, as
# "LINE<TAB>WORDS": from every span between backticks (a span broken across
# lines joined into one) and every line of an indented block, with comments
# left out, split where &&, ||, ; or | start another command, and without the
# brackets of optional words. Records split at backticks alternate between text
# and span; a text record's first line goes on from a span, so it starts no
# block.
code_of() {
    awk 'function put(code, at,    count, pieces, i) {
            sub(/(^|[ \t])#.*/, "", code)
            gsub(/[][]/, "", code)
            count = split(code, pieces, /&&|\|\||;|\|/)
            for (i = 1; i <= count; i++) if (pieces[i] ~ /[^ ]/) print at "\t" pieces[i]
        }
        BEGIN { RS = "`"; line = 1 }
        NR % 2 == 0 { span = $0; gsub(/\n/, " ", span); put(span, line) }
        NR % 2 == 1 {
            count = split($0, lines, "\n")
            for (i = (NR == 1 ? 1 : 2); i <= count; i++)
                if (lines[i] ~ /^    +[^ |]/) put(lines[i], line + i - 1)
        }
        { line += gsub(/\n/, "\n") }' "$1"
}

# The presets of one kind (configure, build, test, workflow), one a line.
presets_of() {
    cmake --list-presets="$1" | sed -n 's/^  "\([^"]*\)".*/\1/p'
}
declare -A presets
for kind in configure build test workflow; do
    presets[$kind]=" $(presets_of "$kind" | tr '\n' ' ')"
done

# What each command answers to --help, asked once.
declare -A helps
ask_help() {
    [ -z "${helps[$1]+set}" ] || return 0
    helps[$1]=$(timeout 30 "./$1" --help 2>&1) || problem "$1 --help failed: ${helps[$1]}"
}

# Checks the words of one command line, WHERE giving the file and line.
check_command() {
    local where="$1" command="$2" word kind=configure flag expect_preset=
    shift 2
    case "$command" in
        cmake | ctest)
            [ "$command" = cmake ] || kind="test"
            for word in "$@"; do
                case "$word" in --workflow) kind=workflow ;; --build) kind=build ;; esac
            done
            for word in "$@"; do
                if [ -n "$expect_preset" ]; then
                    expect_preset=
                    check_preset "$where" "$kind" "$word"
                fi
                case "$word" in
                    --preset) expect_preset=1 ;;
                    --preset=*) check_preset "$where" "$kind" "${word#--preset=}" ;;
                esac
            done
            ;;
        scripts/wine-loader/wine) ;; # every word is Wine's
        scripts/* | tests/* | .ci/*)
            [ -f "$command" ] && [ -x "$command" ] || return 0 # a missing path is reported as a path
            ask_help "$command"
            for word in "$@"; do
                flag="${word%%=*}"
                if [[ "$flag" =~ ^--?[A-Za-z][A-Za-z0-9-]*$ ]]; then
                    case "$flag" in -h | --help) continue ;; esac
                    grep -qE -- "(^|[^[:alnum:]-])$flag([^[:alnum:]-]|$)" <<<"${helps[$command]}" ||
                        problem "$where: $command $flag: a flag its --help does not name"
                elif [ "$command" = scripts/test ] && [[ "$word" =~ ^[a-z0-9-]+$ ]]; then
                    [[ "${presets[workflow]} " == *" $word "* ]] ||
                        problem "$where: scripts/test $word: no such stage (workflow preset)"
                fi
            done
            ;;
    esac
}

# NAME in upper case stands for any preset; in lower case it must be one.
check_preset() {
    local where="$1" kind="$2" name="$3"
    [[ "$name" =~ ^[a-z0-9-]+$ ]] || return 0
    [[ "${presets[$kind]} " == *" $name "* ]] || problem "$where: --preset $name: no $kind preset of that name"
}

# The commands, presets and paths of one doc's code.
check_code() {
    local doc="$1" line code word
    local -a words
    while IFS=$'\t' read -r line code; do
        read -ra words <<<"$code"
        # Variables set for the command are not the command.
        while [ ${#words[@]} -gt 1 ] && [[ "${words[0]}" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do words=("${words[@]:1}"); done
        check_command "$doc:$line" "${words[@]}"
        for word in "${words[@]}"; do
            word="${word%%[,.:;)]}"
            [[ "$word" =~ ^$TREE_FOLDERS ]] || continue
            compgen -G "$word" >/dev/null || problem "$doc:$line: $word: no such file or folder"
        done
    done < <(code_of "$doc")
}

# GitHub's anchor of each heading of a Markdown file, one a line, asked once
# a file.
declare -A anchors
anchors_of() {
    [ -n "${anchors[$1]+set}" ] ||
        anchors[$1]=$(sed -n 's/^#\{1,6\} \(.*\)/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g')
}

# Each link of one doc to a file of the tree, and its anchor.
check_links() {
    local doc="$1" line target file anchor
    while IFS=: read -r line target; do
        target="${target#](}"
        target="${target%)}"
        case "$target" in http://* | https://* | mailto:*) continue ;; esac
        file="${target%%#*}"
        anchor=
        [ "$file" = "$target" ] || anchor="${target#*#}"
        case "$file" in
            '') file="$doc" ;;
            *) [[ "$doc" != */* ]] || file="${doc%/*}/$file" ;;
        esac
        if [ ! -e "$file" ]; then
            problem "$doc:$line: link to $target: no such file"
        elif [ -n "$anchor" ]; then
            anchors_of "$file"
            grep -qxF -- "$anchor" <<<"${anchors[$file]}" || problem "$doc:$line: link to $target: no heading of that anchor"
        fi
    done < <(grep -on '](\([^)]*\))' "$doc")
}

check_doc() {
    check_code "$1"
    check_links "$1"
}
for doc in README.md docs/*.md; do
    run_case "$doc" check_doc "$doc"
done
finish
