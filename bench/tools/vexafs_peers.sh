#!/usr/bin/env bash
# Each vexafs command against the tool a user would pick instead, on the same warm tree:
#   tree               find -L DIR -printf '%s %T@ %A@ %C@ %p\n'
#   extract            cp -rL DIR DEST
#   validate           diff -r DIR COPY        (COPY: a copy of the tree made beforehand)
#   validate --sha256  sha256sum of every file (find -L DIR -type f -exec sha256sum {} +)
# and, for the Windows build under Wine (VEXAFS_RUNNER set), against Windows' own floor:
#   floor              tree against bench_win32_floor_walker (VEXAFS_FLOOR), output to a file
#   floor-read         validate against the floor walker that also reads every file (--read)
#   xcopy              extract against Wine's xcopy /E /I /H /Y /Q
# and against the floor walker natively too (VEXAFS_FLOOR; the slow share, vexafs_slow_share.sh):
#   floor-walk         a host's walk through the plug-in (VEXAFS_HOST_WALK: bench_hdd_tree walk)
#   floor-extract      extract against the floor walker reading every file
# Under Wine one wineserver is kept running for the whole run (wineserver -p), so that no
# round pays for starting it.
# The two commands of a pair run alternately, ROUNDS times; printed per pair: the median wall
# time of each with its spread (min-max), the median of the per-round ratios ours / peer
# with their spread, and the peak RSS of each (the largest of the rounds).
#
# Usage: [VEXAFS_RUNNER=wine-runner] vexafs_peers.sh TOOL PLUGIN
#   TREES     what to measure (default: "usr-share 1000 10000 100000"): usr-share, a folder
#             given by its absolute path, a number
#             N of files in folders of 1,000 files, flat-N for one folder of N files, or
#             empty-flat-N for one folder of N empty files
#             (the 10^6 cases are opt-in: "1000000 flat-1000000", several GB of disk)
#   COMMANDS  default "tree extract validate sha256"
#   ROUNDS    default 5
#   WORK      a folder for the trees and copies (default: a new one below /tmp)
set -u
TOOL=$1
PLUGIN=$2
RUNNER=${VEXAFS_RUNNER:-}
TREES=${TREES:-usr-share 1000 10000 100000}
COMMANDS=${COMMANDS:-tree extract validate sha256}
ROUNDS=${ROUNDS:-5}
if [ -n "${WORK:-}" ]; then mkdir -p "$WORK"; else WORK=$(mktemp -d /tmp/vexafs-peers.XXXXXX); fi
trap 'rm -rf "$WORK"' EXIT
if [ -n "$RUNNER" ]; then
  "$RUNNER" cmd /c exit 0 >/dev/null 2>&1  # the prefix exists before the server is kept
  WINEPREFIX=${WINEPREFIX:-$(pwd)/wineprefix} wineserver -p
  trap 'WINEPREFIX=${WINEPREFIX:-$(pwd)/wineprefix} wineserver -k; rm -rf "$WORK"' EXIT
fi
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

sys_path() { if [ -n "$RUNNER" ]; then local p=${1//\//\\}; printf 'Z:%s' "$p"; else printf '%s' "$1"; fi; }
# Our command line, without the subcommand.
if [ -n "$RUNNER" ]; then OURS=("$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")")
else OURS=("$TOOL" --plugin "$PLUGIN"); fi
FLOOR=("${VEXAFS_FLOOR:-}")
[ -n "$RUNNER" ] && FLOOR=("$RUNNER" "${VEXAFS_FLOOR:-}")

# Files of 1 byte to 16 KiB, cycled.
CONTENTS=()
for size in 1 100 700 2000 4096 6000 9000 16384; do CONTENTS+=("$(head -c "$size" /dev/zero | tr '\0' x)"); done

# make_tree ROOT FILES PER_FOLDER: FILES files in folders of PER_FOLDER files below ROOT.
make_tree() {
  local root=$1 files=$2 per=$3 folder i
  for ((folder = 0; folder * per < files; folder++)); do
    local dir=$root/d$folder
    [ "$per" -ge "$files" ] && dir=$root
    mkdir -p "$dir"
    for ((i = folder * per; i < (folder + 1) * per && i < files; i++)); do
      printf '%s' "${CONTENTS[i % 8]}" >"$dir/file-$i.dat"
    done
  done
}

# Standard output goes to /dev/null natively; under Wine to a file, as the floor walker writes
# one (Wine takes /dev/null for a character device, to which the C runtime writes unbuffered).
STDOUT=/dev/null
[ -n "$RUNNER" ] && STDOUT=$WORK/stdout

# measure NAME COMMAND...: wall seconds to $WORK/NAME.t, peak RSS KiB to $WORK/NAME.m.
measure() {
  local name=$1; shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$WORK/rss" "$@" >"$STDOUT" 2>&1
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))" >>"$WORK/$name.t"
  tail -1 "$WORK/rss" >>"$WORK/$name.m"
}

# Between rounds: what the last run made is removed (not timed).
reset_outputs() { rm -rf "$WORK/out" "$WORK/manifest" "$WORK/floor.txt"; }

# pair LABEL OURS_COMMAND -- PEER_COMMAND
pair() {
  local label=$1; shift
  local ours_command=() peer_command=()
  while [ "$1" != "--" ]; do ours_command+=("$1"); shift; done
  shift
  peer_command=("$@")
  rm -f "$WORK"/ours.* "$WORK"/peer.*
  local round
  for ((round = 0; round < ROUNDS; round++)); do
    reset_outputs; measure peer "${peer_command[@]}"
    reset_outputs; measure ours "${ours_command[@]}"
  done
  reset_outputs
  paste "$WORK/ours.t" "$WORK/peer.t" | awk -v label="$label" -v ours_m="$(sort -n "$WORK/ours.m" | tail -1)" \
    -v peer_m="$(sort -n "$WORK/peer.m" | tail -1)" '
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { o[NR] = $1 / 1e6; p[NR] = $2 / 1e6; r[NR] = $1 / $2 }
    END {
      n = NR
      mo = median(o, n); mp = median(p, n); mr = median(r, n)
      printf "  %-34s %8.3f s (%.3f-%.3f)  %8.3f s (%.3f-%.3f)  %5.2f (%.2f-%.2f)  %7.1f / %7.1f MiB\n",
             label, mo, o[1], o[n], mp, p[1], p[n], mr, r[1], r[n], ours_m / 1024, peer_m / 1024
    }'
}

run_tree() {
  local label=$1 tree=$2 copy=$3
  local entries
  entries=$(find -L "$tree" -mindepth 1 2>/dev/null | wc -l)
  find -L "$tree" -type f -exec cat {} + >/dev/null 2>&1  # warm the page cache
  echo "$label: $entries entries; $ROUNDS rounds alternated"
  printf '  %-34s %-27s  %-27s  %-17s  %s\n' "command (ours vs peer)" "ours: median (min-max)" \
    "peer: median (min-max)" "ours/peer" "peak RSS ours / peer"
  local command
  for command in $COMMANDS; do
    case $command in
      tree) pair "tree vs find -L -printf" "${OURS[@]}" tree "$(sys_path "$tree")" -- \
              find -L "$tree" -printf '%s %T@ %A@ %C@ %p\n' ;;
      extract) pair "extract vs cp -rL" "${OURS[@]}" extract "$(sys_path "$tree")" "$(sys_path "$WORK/out")" -- \
                 cp -rL "$tree" "$WORK/out" ;;
      validate) pair "validate vs diff -r" "${OURS[@]}" validate "$(sys_path "$tree")" -- diff -r "$tree" "$copy" ;;
      floor) pair "tree vs the Win32 floor walker" "${OURS[@]}" tree "$(sys_path "$tree")" -- \
               "${FLOOR[@]}" "$(sys_path "$tree")" "$(sys_path "$WORK/floor.txt")" ;;
      floor-read) pair "validate vs the floor walker + reading" "${OURS[@]}" validate "$(sys_path "$tree")" -- \
               "${FLOOR[@]}" "$(sys_path "$tree")" "$(sys_path "$WORK/floor.txt")" --read ;;
      floor-walk) pair "host walk vs the floor walker" "$VEXAFS_HOST_WALK" walk "$tree" -- \
               "${FLOOR[@]}" "$tree" "$WORK/floor.txt" ;;
      floor-extract) pair "extract vs the floor walker + reading" "${OURS[@]}" extract "$(sys_path "$tree")" "$(sys_path "$WORK/out")" -- \
               "${FLOOR[@]}" "$(sys_path "$tree")" "$(sys_path "$WORK/floor.txt")" --read ;;
      xcopy) pair "extract vs xcopy /E /I /H /Y /Q" "${OURS[@]}" extract "$(sys_path "$tree")" "$(sys_path "$WORK/out")" -- \
               "$RUNNER" xcopy /E /I /H /Y /Q "$(sys_path "$tree")" "$(sys_path "$WORK/out")" ;;
      sha256) pair "validate --sha256 vs sha256sum" \
                "${OURS[@]}" validate --sha256 "$(sys_path "$WORK/manifest")" "$(sys_path "$tree")" -- \
                find -L "$tree" -type f -exec sha256sum {} + ;;
    esac
  done
}

# The copy for diff -r, made when validate is measured.
copy_for_diff() {
  rm -rf "$WORK/copy"
  [[ " $COMMANDS " == *" validate "* ]] && cp -rL "$1" "$WORK/copy" 2>/dev/null
}

echo "vexafs against its peers: $(basename "$TOOL") with $(basename "$PLUGIN")"
for tree in $TREES; do
  case $tree in
    usr-share)
      copy_for_diff /usr/share
      run_tree "/usr/share" /usr/share "$WORK/copy" ;;
    /*)
      copy_for_diff "$tree"
      run_tree "$tree" "$tree" "$WORK/copy" ;;
    empty-flat-*)
      rm -rf "$WORK/tree"; mkdir -p "$WORK/tree"
      (cd "$WORK/tree" && seq -f 'file-%.0f.dat' 0 $((${tree#empty-flat-} - 1)) | xargs touch)
      copy_for_diff "$WORK/tree"
      run_tree "one folder of ${tree#empty-flat-} empty files" "$WORK/tree" "$WORK/copy" ;;
    flat-*)
      rm -rf "$WORK/tree"; make_tree "$WORK/tree" "${tree#flat-}" "${tree#flat-}"
      copy_for_diff "$WORK/tree"
      run_tree "one folder of ${tree#flat-} files" "$WORK/tree" "$WORK/copy" ;;
    *)
      rm -rf "$WORK/tree"; make_tree "$WORK/tree" "$tree" 1000
      copy_for_diff "$WORK/tree"
      run_tree "$tree files in folders of 1,000" "$WORK/tree" "$WORK/copy" ;;
  esac
done
rm -rf "$WORK/tree" "$WORK/copy"
