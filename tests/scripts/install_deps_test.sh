#!/usr/bin/env bash
# What the install step of scripts/run.sh and scripts/test.sh would install on a machine that
# has nothing: dpkg-query, dpkg, apt-get and sudo are stand-ins that record their calls, and
# cmake fails, so that run.sh stops right after its install step.
# Usage: install_deps_test.sh REPO
# Prints one line per case and "N passed, N failed"; exits 1 on a failure.
set -u
REPO=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/bin"
for stand_in in apt-get dpkg; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$stand_in" "$WORK" >"$WORK/bin/$stand_in"
done
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/cmake"
printf '#!/bin/sh\nexec "$@"\n' >"$WORK/bin/sudo"
chmod +x "$WORK/bin"/*

passed=0
failed=0
# Packages only the tests need: none of them belongs to the run's set.
TEST_ONLY='^(wine|wine32:i386|g\+\+-mingw-w64-i686-posix|binutils-mingw-w64-i686|clang|valgrind|googletest|libgtest-dev|libgmock-dev|libbenchmark-dev|libclang-rt-14-dev|strace|libarchive-tools|genisoimage|7zip|xorriso)$'
# Packages the native build of the plug-in and the tool cannot do without.
NATIVE_BUILD=(cmake ninja-build g++ libssl-dev libcli11-dev nlohmann-json3-dev libisofs-dev)

# installs COMMAND...: runs it with the stand-ins first on PATH; $WORK/installed lists the
# packages it asked apt-get to install, one a line.
installs() {
  rm -f "$WORK/calls"
  PATH="$WORK/bin:$PATH" "$@" >/dev/null 2>&1
  sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$WORK/calls" 2>/dev/null | tr ' ' '\n' |
    sed '/^$/d' | sort >"$WORK/installed"
}

report() {  # report NAME PROBLEM...: passes when no problem was given
  local name=$1; shift
  if [ $# -eq 0 ]; then echo "PASS $name"; passed=$((passed + 1))
  else echo "FAIL $name"; printf '  %s\n' "$@"; failed=$((failed + 1)); fi
}

# check_run_set NAME: $WORK/installed is the run's set.
check_run_set() {
  local problems=() p
  for p in "${NATIVE_BUILD[@]}"; do grep -qxF -- "$p" "$WORK/installed" || problems+=("$p is missing"); done
  while read -r p; do problems+=("$p is not needed to build and run"); done < <(grep -E "$TEST_ONLY" "$WORK/installed")
  grep -q '^dpkg --add-architecture' "$WORK/calls" 2>/dev/null && problems+=("a foreign architecture was added")
  report "$1" "${problems[@]}"
}

installs bash "$REPO/scripts/install-deps.sh" run
check_run_set "install-deps.sh run installs the native build's packages only"

installs bash "$REPO/scripts/run.sh" /
check_run_set "run.sh installs the native build's packages only"

installs bash "$REPO/scripts/install-deps.sh"
problems=()
for p in "${NATIVE_BUILD[@]}" wine32:i386 g++-mingw-w64-i686-posix clang valgrind libgtest-dev jq; do
  grep -qxF -- "$p" "$WORK/installed" || problems+=("$p is missing")
done
grep -q '^dpkg --add-architecture i386$' "$WORK/calls" 2>/dev/null || problems+=("i386 was not added")
report "install-deps.sh without argument installs the whole test set" "${problems[@]}"

PATH="$WORK/bin:$PATH" bash "$REPO/scripts/install-deps.sh" everything >/dev/null 2>&1
rc=$?
problems=()
[ $rc -eq 2 ] || problems+=("exit status $rc, expected 2")
report "an unknown set is a usage error" "${problems[@]}"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
