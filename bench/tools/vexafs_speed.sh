#!/usr/bin/env bash
# Speed of vexafs on a warm tree: extract against `cp -r` of the same tree, validate (which
# reads everything twice) against cat-ing every file once. Prints seconds, rates and ratios
# (goals: extract at least 0.9 of cp -r's speed, validate at most 2.2 times cat).
# Usage: [VEXAFS_RUNNER=wine-runner] vexafs_speed.sh TOOL PLUGIN...
# Tree shape from SMALL_FILES, MEDIUM_FILES, LARGE_FILES (defaults 1500, 50, 4).
set -u
TOOL=$1
RUNNER=${VEXAFS_RUNNER:-}
shift
ROUNDS=${ROUNDS:-3}

WORK=$(mktemp -d /tmp/vexafs-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
TREE=$WORK/tree

sys_path() { if [ -n "$RUNNER" ]; then local p=${1//\//\\}; printf 'Z:%s' "$p"; else printf '%s' "$1"; fi; }
vexafs() {
  if [ -n "$RUNNER" ]; then "$RUNNER" "$TOOL" "$@"; else "$TOOL" "$@"; fi
}

make_tree() {
  local i
  mkdir -p "$TREE/small" "$TREE/medium" "$TREE/large"
  for ((i = 0; i < ${SMALL_FILES:-1500}; i++)); do
    mkdir -p "$TREE/small/$((i % 30))"
    head -c $((4096 + (i * 7919) % 61440)) /dev/urandom >"$TREE/small/$((i % 30))/f$i"
  done
  for ((i = 0; i < ${MEDIUM_FILES:-50}; i++)); do head -c 1048576 /dev/urandom >"$TREE/medium/m$i"; done
  for ((i = 0; i < ${LARGE_FILES:-4}; i++)); do head -c 67108864 /dev/urandom >"$TREE/large/l$i"; done
}

now() { date +%s.%N; }
# best_of COMMAND...: the fastest of ROUNDS runs in seconds; $WORK/out is removed before each.
best_of() {
  local best="" round start end
  for ((round = 0; round < ROUNDS; round++)); do
    rm -rf "$WORK/out"
    start=$(now)
    "$@" >/dev/null 2>&1
    end=$(now)
    best=$(awk -v a="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; print (a == "" || t < a) ? t : a }')
  done
  echo "$best"
}

cat_all() { find "$TREE" -type f -exec cat {} + >/dev/null; }

make_tree
bytes=$(find "$TREE" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
files=$(find "$TREE" -type f | wc -l)
cat_all; cat_all  # warm the page cache
rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.0f MiB/s", b / t / 1048576 }'; }

echo "tree: $files files, $((bytes / 1048576)) MiB, warm; best of $ROUNDS runs"
t_cp=$(best_of cp -r "$TREE" "$WORK/out")
t_cat=$(best_of cat_all)
printf '  %-28s %8.3f s  %s\n' "cp -r" "$t_cp" "$(rate "$t_cp")" "cat every file" "$t_cat" "$(rate "$t_cat")"
for plugin in "$@"; do
  name=$(basename "$plugin")
  if ! vexafs --plugin "$(sys_path "$plugin")" ls "$(sys_path "$TREE")" >/dev/null 2>&1; then
    echo "  $name: cannot mount a folder; not measured"
    continue
  fi
  t_start=$(best_of vexafs --plugin "$(sys_path "$plugin")" info)
  printf '  %-28s %8.3f s  (included in the figures below)\n' "start-up ($name)" "$t_start"
  t_extract=$(best_of vexafs --plugin "$(sys_path "$plugin")" extract "$(sys_path "$TREE")" "$(sys_path "$WORK/out")")
  t_validate=$(best_of vexafs --plugin "$(sys_path "$plugin")" validate "$(sys_path "$TREE")")
  printf '  %-28s %8.3f s  %s\n' "extract ($name)" "$t_extract" "$(rate "$t_extract")" \
    "validate ($name)" "$t_validate" "$(rate "$t_validate")"
  awk -v cp="$t_cp" -v ex="$t_extract" -v cat="$t_cat" -v va="$t_validate" -v n="$name" 'BEGIN {
    printf "  %s: extract speed / cp -r speed = %.2f (goal >= 0.9); validate time / cat time = %.2f (goal <= 2.2)\n",
           n, cp / ex, va / cat }'
done
