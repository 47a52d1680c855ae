# The stages of scripts/test, which scripts/test-in-debian checks too before
# passing them on: the workflow presets of CMakePresets.json, in their order
# there. Needs messages.sh and init.sh's ROOT.
# shellcheck shell=bash
# The stages and the words read are for the commands that source this.
# shellcheck disable=SC2034

# Prints a line for each stage, "NAME<TAB>CONFIGURE-PRESET<TAB>TITLE": its
# workflow preset's name, the configure preset of its first step and its
# displayName. Read from the one line each workflow preset takes in
# CMakePresets.json: a wrong stage is refused before any work, so before a
# JSON reader could be installed.
list_stages() {
    sed -nE '/"workflowPresets"/,$ s/^ *\{"name": "([^"]+)", "displayName": "([^"]*)", "steps": \[\{"type": "configure", "name": "([^"]+)"\}.*/\1\t\3\t\2/p' \
        "$ROOT/CMakePresets.json"
}

# Reads scripts/test's arguments, refusing a word that is no stage: the
# stages, in their order, into TEST_STAGES, their configure presets and titles
# into STAGE_CONFIGURE and STAGE_TITLES, and the stages named into TEST_CHOSEN.
read_test_arguments() {
    local name configure title
    TEST_STAGES=()
    declare -gA STAGE_CONFIGURE=() STAGE_TITLES=()
    while IFS=$'\t' read -r name configure title; do
        TEST_STAGES+=("$name")
        STAGE_CONFIGURE[$name]=$configure
        STAGE_TITLES[$name]=$title
    done < <(list_stages)
    [ ${#TEST_STAGES[@]} -gt 0 ] || die "no workflow presets read from $ROOT/CMakePresets.json"
    TEST_CHOSEN=()
    for name in "$@"; do
        [[ " ${TEST_STAGES[*]} " == *" $name "* ]] || refuse "no stage \"$name\" of scripts/test: one of ${TEST_STAGES[*]}"
        TEST_CHOSEN+=("$name")
    done
}
