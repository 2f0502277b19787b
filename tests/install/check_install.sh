#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets: the programs, their manual
# pages, bash completion, the sample document, and the two arguments that name no document.
set -euo pipefail
build=$1
version=$2  # the version the build was configured with
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/lxread bin/lxgen share/man/man1/lxread.1.gz share/man/man1/lxgen.1.gz \
         share/bash-completion/completions/lxread share/bash-completion/completions/lxgen \
         share/doc/lexitrail/copyright share/lexitrail/examples/GUIDE.LXF; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for program in lxread lxgen; do
  out=$("$prefix/bin/$program" --help) || fail "$program --help exit status"
  grep -q "^Usage: $program" <<< "$out" || fail "$program --help prints no usage"
  out=$("$prefix/bin/$program" --version) || fail "$program --version exit status"
  [ "$out" = "$program (Lexitrail) $version" ] || fail "$program --version prints '$out'"
  zgrep -q "^\.TH .*\"Lexitrail $version\"" "$prefix/share/man/man1/$program.1.gz" ||
    fail "$program.1 does not name version $version"
  # The manual page names every environment variable the program reads.
  for var in COMSPEC LXPICTURES; do
    zgrep -q "$var" "$prefix/share/man/man1/$program.1.gz" || fail "$program.1 lacks $var"
  done
  if command -v man > /dev/null; then
    MANWIDTH=80 man -l "$prefix/share/man/man1/$program.1.gz" > /dev/null 2>&1 ||
      fail "$program.1 does not format"
  fi
done
zgrep -q LXPRINTER "$prefix/share/man/man1/lxread.1.gz" || fail "lxread.1 lacks LXPRINTER"
echo "install check passed"
