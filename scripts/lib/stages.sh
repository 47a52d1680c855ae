# The stages of scripts/test, which scripts/test-in-debian checks too before
# passing them on. Needs messages.sh.
# shellcheck shell=bash
# The stages and the words read are for the commands that source this.
# shellcheck disable=SC2034

# The stages of scripts/test, in the order they run.
TEST_STAGES=(shellcheck native sanitize fuzz windows windows-x86 crosscheck scripts)
# Reads scripts/test's arguments, refusing a word that is no stage: the stages
# named into TEST_CHOSEN, the words after -- (ctest's) into TEST_CTEST_ARGUMENTS.
read_test_arguments() {
    TEST_CHOSEN=()
    TEST_CTEST_ARGUMENTS=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --) shift; TEST_CTEST_ARGUMENTS=("$@"); return 0 ;;
            *)
                [[ " ${TEST_STAGES[*]} " == *" $1 "* ]] || refuse "no stage \"$1\" of scripts/test"
                TEST_CHOSEN+=("$1")
                shift
                ;;
        esac
    done
}
