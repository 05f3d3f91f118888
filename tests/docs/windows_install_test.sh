#!/usr/bin/env bash
# cmake --install of the Windows build lays out what the Windows archive holds: the DLL, the
# tool, README.txt (this version, at most 200 lines), CHANGELOG.txt and the manual as
# vexafs.txt, every text with Windows line endings and no build-only document.
# Usage: windows_install_test.sh BUILD VERSION
set -u
BUILD=$1 VERSION=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "not ok - $1"; failed=1; }
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || { echo "not ok - cmake --install failed"; exit 1; }
held=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$held" = "CHANGELOG.txt README.txt vexafs.exe vexafs.txt vexafs_hdd.dll " ] || fail "the folder holds: $held"
for text in README.txt CHANGELOG.txt vexafs.txt; do
  [ -s "$prefix/$text" ] || { fail "$text is missing or empty"; continue; }
  lines=$(wc -l <"$prefix/$text")
  crlf=$(grep -c $'\r$' "$prefix/$text")
  [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
[ "$(wc -l <"$prefix/README.txt")" -le 200 ] || fail "README.txt is longer than 200 lines"
head -1 "$prefix/README.txt" | grep -qF "vexafs $VERSION for Windows" || fail "README.txt does not name version $VERSION"
grep -q 'Get-FileHash' "$prefix/README.txt" || fail "README.txt does not say how to check SHA256SUMS"
grep -q '^ *vexafs.exe extract' "$prefix/vexafs.txt" "$prefix/README.txt" >/dev/null || fail "no Windows example of extract"
[ "$failed" = 0 ] && echo "ok - the Windows install holds the binaries and the Windows documents"
exit $failed
