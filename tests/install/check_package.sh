#!/usr/bin/env bash
# Builds the Debian package as the README says (a Release build of its own, then cpack) and checks
# what it holds: stripped programs that run, compressed manual pages, the copyright file and a
# change log for this version, bash completion for both programs, and no lintian error.
# Usage: check_package.sh SOURCE_DIR RELEASE_BUILD_DIR
set -euo pipefail
source_dir=$1
release=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

{
  cmake -S "$source_dir" -B "$release" -DCMAKE_BUILD_TYPE=Release -DLEXI_TESTS=OFF \
    -DLEXI_BENCH=OFF &&
    cmake --build "$release" -j2 &&
    (cd "$release" && rm -f ./*.deb && cpack)
} > "$out/build.log" 2>&1 || { tail -n 40 "$out/build.log" >&2; fail "the package does not build"; }
deb=$(ls "$release"/lexitrail_*.deb)

version=$(sed -n 's/^project(lexitrail VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Package)" = lexitrail ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "Depends lacks the ncurses library"

root=$out/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/lxread usr/bin/lxgen usr/share/man/man1/lxread.1.gz usr/share/man/man1/lxgen.1.gz \
         usr/share/doc/lexitrail/copyright usr/share/doc/lexitrail/changelog.gz \
         usr/share/bash-completion/completions/lxread usr/share/bash-completion/completions/lxgen \
         usr/share/lexitrail/examples/GUIDE.LXF usr/share/lexitrail/examples/GUIDE.TXT; do
  [ -f "$root/$f" ] || fail "$f not in the package"
done
if find "$root" -name '*.1' | grep -q .; then fail "an uncompressed manual page"; fi

for program in lxread lxgen; do
  binary=$root/usr/bin/$program
  # Stripped: neither a symbol table nor debugging information is left.
  if readelf -S --wide "$binary" | grep -qE '\.(symtab|debug_[a-z]+)\b'; then
    fail "$program is not stripped"
  fi
  [ "$("$binary" --version)" = "$program (Lexitrail) ${version%.*}" ] ||
    fail "the packed $program does not run"
  gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "$program.1.gz is damaged"
  if command -v man > /dev/null; then
    MANWIDTH=80 man -l "$root/usr/share/man/man1/$program.1.gz" 2> /dev/null |
      grep -q "$program" || fail "$program.1.gz does not format"
  fi
  cmp -s "$root/usr/share/bash-completion/completions/$program" \
    "$source_dir/packaging/lexitrail.bash" || fail "the completion for $program is not ours"
done

# The change log is a Debian change log whose latest entry is this version.
zcat "$root/usr/share/doc/lexitrail/changelog.gz" > "$out/changelog"
[ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = "$version" ] ||
  fail "the change log's latest entry is not $version"
head -n 1 "$root/usr/share/doc/lexitrail/copyright" | grep -q '^Format: ' ||
  fail "the copyright file is not in the machine-readable format"

# The installed completion completes the installed programs' options and the documents' names.
mkdir "$out/docs"
touch "$out/docs/GUIDE.LXF" "$out/docs/notes.etf" "$out/docs/GUIDE.TXT"
completed=$(cd "$out/docs" && PATH=$root/usr/bin:$PATH bash -c '
  source "$1"
  COMP_WORDS=(lxgen --de); COMP_CWORD=1; _lxgen lxgen; printf "%s " "${COMPREPLY[@]}"
  COMP_WORDS=(lxgen --decode ""); COMP_CWORD=2; _lxgen lxgen; printf "%s " "${COMPREPLY[@]}"
  COMP_WORDS=(lxread ""); COMP_CWORD=1; _lxread lxread; printf "%s" "${COMPREPLY[@]}"' \
  bash "$root/usr/share/bash-completion/completions/lxgen")
[ "$completed" = "--decode notes.etf GUIDE.LXF" ] || fail "the packed completion gives '$completed'"

command -v lintian > /dev/null || fail "lintian is missing (tools/setup.bash installs it)"
lintian "$deb" > "$out/lintian.txt" 2> /dev/null || true
if grep -q '^E:' "$out/lintian.txt"; then
  cat "$out/lintian.txt" >&2
  fail "lintian finds errors"
fi
echo "package check passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "lintian: $(cat "$out/lintian.txt")"
