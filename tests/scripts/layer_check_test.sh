#!/usr/bin/env bash
# The build's include check (cmake/CheckLayerIncludes.cmake) on small folders: a layer may
# include its own headers and those it is allowed; a header of a higher layer, or of a
# subfolder it was not given, fails with the file and the include named.
# Usage: layer_check_test.sh REPO
set -u
REPO=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0

# case NAME EXPECT(pass|fail) ALLOWED INCLUDE...: a folder low/ whose one file holds the includes.
case_() {
  local name=$1 expect=$2 allowed=$3; shift 3
  rm -rf "$WORK/low"; mkdir -p "$WORK/low"
  : >"$WORK/low/A.cpp"
  for include in "$@"; do printf '#include %s\n' "$include" >>"$WORK/low/A.cpp"; done
  local out status=0
  out=$(cmake -DFOLDER="$WORK/low" "-DALLOWED=low|$allowed" -DSTAMP="$WORK/stamp" \
        -P "$REPO/cmake/CheckLayerIncludes.cmake" 2>&1) || status=$?
  local got=pass
  [ $status -ne 0 ] && got=fail
  if [ "$got" = "$expect" ] && { [ "$expect" = pass ] || printf '%s' "$out" | grep -q "A.cpp includes"; }; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: expected $expect, got $got"; printf '%s\n' "$out"; failed=$((failed + 1))
  fi
}

case_ "own and allowed headers"          pass "base"           '"low/B.h"' '"base/C.h"' '<vector>' '"Local.h"'
case_ "one allowed header of a folder"   pass "base/WideChar.h" '"base/WideChar.h"'
case_ "a higher layer"                   fail "base"           '"low/B.h"' '"high/D.h"'
case_ "a subfolder not given"            fail "base"           '"base/file/E.h"'
case_ "another header of a one-header folder" fail "base/WideChar.h" '"base/Win32.h"'
case_ "spaces before the name"         fail "base"           '  "high/D.h"'

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
