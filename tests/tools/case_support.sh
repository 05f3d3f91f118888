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
# The closing line; the exit status of the script.
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
