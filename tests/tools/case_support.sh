# What the host tool's smaller test scripts share (sourced): a work folder, the path form the
# tool is given, checks collected per case, and the closing count.
# Set before sourcing: RUNNER (empty natively, else the Wine runner) and WORK_NAME.

UNDER_WINE=false
[ -n "$RUNNER" ] && UNDER_WINE=true
WORK=$(mktemp -d "/tmp/$WORK_NAME.XXXXXX")
chmod 755 "$WORK"
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0
problems=()

# A path as the tool is given it: the Wine drive form for the Windows tool.
sys_path() {
  if $UNDER_WINE; then local p=${1//\//\\}; printf 'Z:%s' "$p"; else printf '%s' "$1"; fi
}
# check DESCRIPTION COMMAND...: one check of the current case.
check() {
  local what=$1; shift
  "$@" || problems+=("$what")
}
# finish CASE: reports the checks collected since the last finish.
finish() {
  if [ ${#problems[@]} -eq 0 ]; then passed=$((passed + 1)); echo "ok - $1"
  else failed=$((failed + 1)); echo "not ok - $1"; printf '    %s\n' "${problems[@]}"; fi
  problems=()
}
# limit_memory CAP (in a subshell that then runs the tool): a walk that does not end (a
# plug-in that follows a loop) fails at 4 GiB instead of exhausting the machine. CAP 1: the
# address space is capped; 0 (the sanitizers, whose shadow memory needs far more address
# space): the sanitizer's resident-memory limit.
limit_memory() {
  if [ "$1" = 0 ]; then export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=4096"
  else ulimit -v $((4 * 1024 * 1024)); fi
}
# The closing line; the exit status of the script (a run in which no case ran fails too).
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}
