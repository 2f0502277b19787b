#!/usr/bin/env bash
# The bash completion of both programs, run as bash runs it: the words typed so far in
# COMP_WORDS, the completions read back from COMPREPLY, in a folder of documents and other files.
# Usage: check_completion.sh COMPLETION_FILE BUILD_DIR (where lxread and lxgen are)
set -euo pipefail
completion=$1
export PATH=$2:$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub
touch GUIDE.LXF other.lxf "my notes.LXF" notes.etf GUIDE.TXT readme.md

# shellcheck source=packaging/lexitrail.bash
source "$completion"

failures=0
# check "EXPECTED" WORD...: completes the last word (empty for a new one) of the command line.
check() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "_$1" "$1"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $* -> '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

check "--print" lxread --p
check "--help|--print|--version" lxread --
check "GUIDE.LXF|my notes.LXF|other.lxf|sub" lxread ""
check "GUIDE.LXF" lxread --print G
check "GUIDE.LXF|my notes.LXF|notes.etf|other.lxf|sub" lxgen ""
# No document matches: any file, for a text to open as a new document.
check "GUIDE.TXT" lxgen GUIDE.T
check "--check|--decode|--encode|--force|--help|--html|--outside|--relink|--version" lxgen --
check "notes.etf|sub" lxgen --decode ""
check "notes.etf|sub" lxgen --decode --force ""
check "notes.etf|sub" lxgen --decode --outside ""
check "GUIDE.LXF|my notes.LXF|other.lxf|sub" lxgen --outside --html ""
check "GUIDE.LXF|my notes.LXF|other.lxf|sub" lxgen --check GUIDE.LXF ""
check "GUIDE.LXF|my notes.LXF|other.lxf|sub" lxgen --html ""
check "GUIDE.LXF|my notes.LXF|other.lxf|sub" lxgen --relink ""
# The second operand of --html is the folder the edition goes into.
check "sub" lxgen --html GUIDE.LXF ""
check "" lxgen --version ""

[ "$failures" = 0 ] || exit 1
echo "completion check passed"
