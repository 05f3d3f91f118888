#!/usr/bin/env bash
# End-to-end tests of the host tool: the built vexafs program loads the given plug-in and is
# checked against the disk through coreutils, diff, jq and sha256sum.
# Usage: vexafs_end_to_end.sh TOOL PLUGIN [RUNNER]   (RUNNER: the Wine runner for .exe tools)
# Prints one line per case and "N passed, N failed"; exits 1 on a failure.
set -u

TOOL=$1
PLUGIN=$2
RUNNER=${3:-}
UNDER_WINE=false
[ -n "$RUNNER" ] && UNDER_WINE=true
REFERENCE=false
[[ $(basename "$PLUGIN") == vexafs_reference* ]] && REFERENCE=true

WORK=$(mktemp -d /tmp/vexafs-e2e.XXXXXX)
chmod 755 "$WORK"
trap 'chmod -R u+rwX "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT

passed=0
failed=0
case_failures=()

# --- helpers -------------------------------------------------------------------------------

# A path as the tool is given it: the Wine drive form for the Windows tool.
sys_path() {
  if $UNDER_WINE; then local p=${1//\//\\}; printf 'Z:%s' "$p"; else printf '%s' "$1"; fi
}

# CMD = the command line that runs the tool with the plug-in under test and these arguments.
tool_command() {
  if $UNDER_WINE; then CMD=("$RUNNER" "$TOOL" --plugin "$(sys_path "$PLUGIN")" "$@")
  else CMD=("$TOOL" --plugin "$PLUGIN" "$@"); fi
}
# Runs it; stdout and stderr as the caller redirects them.
vexafs() { tool_command "$@"; "${CMD[@]}"; }

# expect DESCRIPTION COMMAND...: one check of the current case.
expect() {
  local what=$1; shift
  if ! "$@"; then case_failures+=("$what"); fi
}
# expect_line DESCRIPTION FILE LINE: FILE holds exactly this line.
expect_line() { expect "$1: no line '$3' in $(basename "$2")" grep -qxF -- "$3" "$2"; }
# expect_match DESCRIPTION FILE REGEX
expect_match() { expect "$1: nothing matches /$3/ in $(basename "$2")" grep -qE -- "$3" "$2"; }
# expect_only DESCRIPTION FILE PREFIX: every difference line of validate starts with PREFIX.
expect_only() {
  local others
  others=$(grep -v -e "^$3" -e '^[0-9]* differences\?\(; .*\)\?$' "$2")
  [ -z "$others" ] || case_failures+=("$1; also reported:" "$others")
}
# expect_jq DESCRIPTION FILTER FILE: the filter holds for the JSON in FILE.
expect_jq() { expect "$1" jq -e "$2" "$3" >/dev/null; }
expect_rc() { expect "$1: exit status $2, expected $3" test "$2" -eq "$3"; }
# expect_same DESCRIPTION FILE1 FILE2
expect_same() {
  if ! diff -u "$2" "$3" >"$WORK/diff.txt" 2>&1; then
    case_failures+=("$1: differs:" "$(head -20 "$WORK/diff.txt")")
  fi
}

# finish CASE: reports the checks collected since the last finish.
finish() {
  if [ ${#case_failures[@]} -eq 0 ]; then
    passed=$((passed + 1)); echo "ok - $1"
  else
    failed=$((failed + 1)); echo "not ok - $1"; printf '    %s\n' "${case_failures[@]}"
  fi
  case_failures=()
}

# Seconds since 1970 of a path's modification time, and the same moment in the local zone.
mtime() { stat -c %Y "$1"; }
local_time() { date -d "@$1" +%Y-%m-%dT%H:%M:%S; }
# The same with its offset from UTC, as --json gives times (RFC 3339).
local_rfc3339() { date -d "@$1" +%Y-%m-%dT%H:%M:%S%:z; }

# A tree with nested, empty, hidden and non-ASCII entries, empty, odd-sized and multi-chunk
# files, every entry with its own modification time, spread over the seasons of 2020 to 2030.
make_tree() {
  local root=$1
  mkdir -p "$root/docs/deep/deeper" "$root/empty" "$root/grüße 日本" "$root/bin"
  printf 'hello\n' >"$root/docs/readme.txt"
  : >"$root/docs/empty.txt"
  printf 'deep' >"$root/docs/deep/deeper/leaf.txt"
  head -c 4097 /dev/urandom >"$root/bin/odd.bin"
  head -c $((3 * 1024 * 1024 + 5)) /dev/urandom >"$root/bin/big.bin"
  printf 'x' >"$root/grüße 日本/ünïcödé.txt"
  printf 'smile' >"$root/grüße 日本/😀 outside the basic plane.txt"
  printf 'h' >"$root/.hidden"
  mkdir -p "$root/repeated hour"
  backdate "$root"
  # Times in the hour that is repeated when daylight saving ends (New York, Berlin): the
  # same local time twice, told apart only by the daylight-saving flag.
  local when
  for when in 2021-11-07T05:30:00Z 2021-11-07T06:30:00Z 2021-10-31T00:30:00Z 2021-10-31T01:30:00Z; do
    printf '%s' "$when" >"$root/repeated hour/${when//:/-}"
    touch -d "$when" "$root/repeated hour/${when//:/-}"
  done
}
backdate() {
  local i=0 path
  while IFS= read -r -d '' path; do
    touch -d "@$((1600000000 + (i % 97) * 37 * 86400 + i * 3671))" "$path"
    i=$((i + 1))
  done < <(find "$1" -depth -print0)
}

# The entries below a folder as "relative path<TAB>seconds", sorted.
times_of() { (cd "$1" && find . -mindepth 1 -printf '%P\t%Ts\n' | LC_ALL=C sort); }

# walk_order FOLDER PREFIX: the paths below FOLDER depth first, each folder's entries in byte
# order of their names, a folder before its entries.
walk_order() {
  local name
  while IFS= read -r -d '' name; do
    printf '%s\n' "$2$name"
    [ -d "$1/$name" ] && walk_order "$1/$name" "$2$name/"
  done < <(cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%P\0' | LC_ALL=C sort -z)
}

# --- cases that need no folder -------------------------------------------------------------

test_info() {
  vexafs info >"$WORK/out" 2>"$WORK/err"
  expect_rc "info" $? 0
  local name="VexaFS Harddisk Importer"
  $REFERENCE && name="Reference folder plug-in (tests)"
  expect_line "info" "$WORK/out" "name:              $name"
  expect_line "info" "$WORK/out" "type:              VexaFSDriver"
  expect_line "info" "$WORK/out" "version:           1.0 (0x10000)"
  expect_match "info" "$WORK/out" "^plugin: +.*$(basename "$PLUGIN")\$"
  expect_line "info" "$WORK/out" "vexafs:            $VEXA_VERSION"
  vexafs --version >"$WORK/out" 2>"$WORK/err"
  expect_rc "--version" $? 0
  expect_line "--version" "$WORK/out" "vexafs $VEXA_VERSION"
  finish "info shows where the plug-in came from, its identity and the release; --version the release"
}

# args (| separated) -> message on standard error; every one exits with 2.
USAGE_CASES=(
  "|^vexafs: a command is required; the commands are info, ls, tree, cat, extract, validate, image "
  "frobnicate|^vexafs: unknown command 'frobnicate'; the commands are info, ls, tree, cat, extract, validate, image "
  "--plugin|x|frobnicate|^vexafs: unknown command 'frobnicate'"
  "info|extra|^vexafs: The following argument was not expected: extra \\(vexafs info --help tells more\\)$"
  "ls|^vexafs: FOLDER is required \\(vexafs ls --help tells more\\)$"
  "tree|^vexafs: FOLDER is required \\(vexafs tree --help tells more\\)$"
  "cat|^vexafs: FOLDER is required \\(vexafs cat --help tells more\\)$"
  "cat|somewhere|^vexafs: PATH is required \\(vexafs cat --help tells more\\)$"
  "extract|somewhere|^vexafs: DEST is required \\(vexafs extract --help tells more\\)$"
  "validate|^vexafs: FOLDER is required \\(vexafs validate --help tells more\\)$"
  "validate|somewhere|--bogus|^vexafs: The following argument was not expected: --bogus \\(vexafs validate --help tells more\\)$"
  "validate|somewhere|--sha256|^vexafs: --sha256: 1 required TEXT missing \\(vexafs validate --help tells more\\)$"
  "ls|--plugin|^vexafs: --plugin: 1 required TEXT missing \\(vexafs ls --help tells more\\)$"
)
test_usage() {
  local entry
  for entry in "${USAGE_CASES[@]}"; do
    IFS='|' read -r -a parts <<<"$entry"
    local message=${parts[-1]}
    unset 'parts[-1]'
    vexafs "${parts[@]}" >"$WORK/out" 2>"$WORK/err"
    expect_rc "vexafs ${parts[*]}" $? 2
    expect_match "vexafs ${parts[*]}" "$WORK/err" "$message"
  done
  local command help
  local helps=(--help)
  $UNDER_WINE && helps+=("/?")  # the help switch of every Windows console program
  for help in "${helps[@]}"; do
    for command in info ls tree cat extract validate image; do
      vexafs "$command" "$help" >"$WORK/out" 2>&1
      expect_rc "$command $help" $? 0
      expect_match "$command $help" "$WORK/out" "^Usage: vexafs $command "
      expect_match "$command $help" "$WORK/out" "--plugin"
      expect_match "$command $help: every exit status" "$WORK/out" "^Exit status: 0 .*, 1 .*, 2 usage error.*, 130 interrupted"
    done
    vexafs "$help" >"$WORK/out" 2>&1
    expect_rc "$help" $? 0
    expect_match "$help: every exit status" "$WORK/out" "^Exit status: 0 .*, 1 .*, 2 usage error, 130 interrupted"
  done
  finish "bad usage of every subcommand gives its message and exit status 2; --help for each states every exit status"
}

# --- cases on a mounted folder -------------------------------------------------------------

test_errors() {
  local tree=$1
  local cases=(
    "ls|$WORK/missing|missing: no such folder$"
    "ls|$tree/docs/readme.txt|readme.txt: a file, not a folder; give the folder that holds it$"
    "cat|$tree|docs/../../x.txt|docs/../../x.txt: leads above the folder mounted$"
    "cat|$tree|docs/none.txt|docs/none.txt: no such entry"
    "cat|$tree|docs|docs: is a folder"
    "ls|$tree|docs/readme.txt/x|docs/readme.txt/x: Not a directory"
    "ls|$tree|docs/readme.txt/|docs/readme.txt/: Not a directory"
    "cat|$tree|docs/readme.txt/|docs/readme.txt/: Not a directory"
  )
  local entry
  for entry in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$entry"
    local message=${parts[-1]}
    unset 'parts[-1]'
    parts[1]=$(sys_path "${parts[1]}")
    vexafs "${parts[@]}" >"$WORK/out" 2>"$WORK/err"
    expect_rc "vexafs ${parts[*]}" $? 1
    expect_match "vexafs ${parts[*]}" "$WORK/err" "^vexafs: .*$message"
  done
  PLUGIN=$WORK/no-such-plugin vexafs info >/dev/null 2>"$WORK/err"
  expect_rc "missing plug-in" $? 1
  expect_match "missing plug-in" "$WORK/err" "^vexafs: .*no-such-plugin: "
  finish "runtime errors name the path and the reason, exit status 1"
}

test_validate_passes() {
  local tree=$1
  vexafs validate "$(sys_path "$tree")" >"$WORK/out" 2>"$WORK/err"
  expect_rc "validate" $? 0
  expect_line "validate" "$WORK/out" "the plug-in agrees with the disk"
  vexafs validate --json "$(sys_path "$tree")" >"$WORK/out.json" 2>/dev/null
  expect_rc "validate --json" $? 0
  expect_jq "validate --json is an empty array" 'type == "array" and length == 0' "$WORK/out.json"
  finish "validate of a generated tree passes"
}

test_listing() {
  local tree=$1 folder
  for folder in "" docs "grüße 日本" "repeated hour"; do
    vexafs ls --json "$(sys_path "$tree")" "$folder" >"$WORK/ls.json" 2>"$WORK/err"
    expect_rc "ls --json '$folder'" $? 0
    jq -r '.[] | [.name, .kind, (.size // "-" | tostring), .modified] | @tsv' "$WORK/ls.json" |
      LC_ALL=C sort >"$WORK/actual"
    (
      cd "$tree/$folder" || exit
      find . -mindepth 1 -maxdepth 1 -printf '%P\0' | while IFS= read -r -d '' name; do
        if [ -d "$name" ]; then kind=folder size=-; else kind=file size=$(stat -c %s "$name"); fi
        printf '%s\t%s\t%s\t%s\n' "$name" "$kind" "$size" "$(local_rfc3339 "$(mtime "$name")")"
      done
    ) | LC_ALL=C sort >"$WORK/expected"
    expect_same "ls --json '$folder': names, kinds, sizes, local times with their UTC offsets" "$WORK/expected" "$WORK/actual"
  done
  vexafs ls "$(sys_path "$tree")" docs/readme.txt >"$WORK/out" 2>"$WORK/err"
  expect_rc "ls of a file" $? 0
  local when
  when=$(local_time "$(mtime "$tree/docs/readme.txt")")
  expect_match "ls of a file" "$WORK/out" "^- +6  ${when/T/ }  .*  readme.txt\$"
  expect_match "ls header" "$WORK/out" '^k +size  modified +accessed +created +name$'
  expect "ls of a file is a header and one line" test "$(wc -l <"$WORK/out")" -eq 2

  vexafs tree "$(sys_path "$tree")" >"$WORK/out" 2>"$WORK/err"
  expect_rc "tree" $? 0
  local folders files bytes
  folders=$(find "$tree" -mindepth 1 -type d | wc -l)
  files=$(find "$tree" -type f | wc -l)
  bytes=$(find "$tree" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
  expect_match "tree counts" "$WORK/out" "^$folders folders, $files files, $bytes bytes \("
  expect_line "tree" "$WORK/out" "$(basename "$tree")"
  expect_match "tree branches" "$WORK/out" "^│   ├── deep\$|^│   └── deep\$"
  expect_match "tree branches" "$WORK/out" "^│   │   └── deeper\$"
  vexafs tree "$(sys_path "$tree/docs/deep")" >"$WORK/out" 2>"$WORK/err"
  expect_line "tree counts of one" "$WORK/out" "1 folder, 1 file, 4 bytes (4 B)"

  vexafs tree --json "$(sys_path "$tree")" >"$WORK/tree.json" 2>"$WORK/err"
  expect_rc "tree --json" $? 0
  jq -r '.[].path' "$WORK/tree.json" | LC_ALL=C sort >"$WORK/actual"
  { echo; (cd "$tree" && find . -mindepth 1 -printf '%P\n'); } | LC_ALL=C sort >"$WORK/expected"
  expect_same "tree --json paths" "$WORK/expected" "$WORK/actual"
  jq -r '.[].path' "$WORK/tree.json" >"$WORK/actual"
  { echo; walk_order "$tree" ""; } >"$WORK/expected"
  expect_same "tree --json: depth first, each folder in name order" "$WORK/expected" "$WORK/actual"
  expect_jq "tree --json: folder sizes are null, file sizes numbers" \
    'all(.[]; (.kind == "folder" and .size == null) or (.kind == "file" and (.size | type) == "number"))' \
    "$WORK/tree.json"
  finish "ls and tree show every entry with its kind, size and local times; --json parses"
}

test_cat() {
  local tree=$1 path
  for path in bin/big.bin bin/odd.bin docs/empty.txt "grüße 日本/ünïcödé.txt" \
    "grüße 日本/😀 outside the basic plane.txt" 'docs\readme.txt'; do
    vexafs cat "$(sys_path "$tree")" "$path" >"$WORK/out" 2>"$WORK/err"
    expect_rc "cat $path" $? 0
    expect "cat $path is byte-identical" cmp -s "$tree/${path//\\//}" "$WORK/out"
  done
  # "." and ".." as the user means them, in both builds (the host sees neither).
  for path in './docs/readme.txt' 'bin/../docs/readme.txt' 'docs/./readme.txt'; do
    vexafs cat "$(sys_path "$tree")" "$path" >"$WORK/out" 2>"$WORK/err"
    expect_rc "cat $path" $? 0
    expect "cat $path is docs/readme.txt" cmp -s "$tree/docs/readme.txt" "$WORK/out"
  done
  vexafs ls "$(sys_path "$tree")" ./docs >"$WORK/out" 2>"$WORK/err"
  expect_rc "ls ./docs" $? 0
  expect_match "ls ./docs lists the folder" "$WORK/out" ' readme\.txt$'
  if $UNDER_WINE; then  # PATH is matched as Windows matches names
    for path in 'DOCS\README.TXT' '.\docs\readme.txt' 'docs\deep\..\readme.txt' 'GRÜßE 日本\..\docs\Readme.txt' 'docs\readme.txt\.'; do
      vexafs cat "$(sys_path "$tree")" "$path" >"$WORK/out" 2>"$WORK/err"
      expect_rc "cat $path" $? 0
      expect "cat $path is docs/readme.txt" cmp -s "$tree/docs/readme.txt" "$WORK/out"
      vexafs ls "$(sys_path "$tree")" "$path" >"$WORK/out" 2>"$WORK/err"
      expect_match "ls $path names the entry as the plug-in spells it" "$WORK/out" ' readme\.txt$'
    done
  fi
  finish "cat delivers a file byte for byte (binary, empty, multi-chunk, non-ASCII); dots resolved; Windows paths resolved as Windows resolves them"
}

test_extract() {
  local tree=$1 dest=$WORK/extracted round
  for round in first again; do
    vexafs extract "$(sys_path "$tree")" "$(sys_path "$dest")" >"$WORK/out" 2>"$WORK/err"
    expect_rc "extract ($round)" $? 0
    expect "extract ($round): diff -r" diff -r "$tree" "$dest"
    times_of "$tree" >"$WORK/expected"
    times_of "$dest" >"$WORK/actual"
    expect_same "extract ($round): modification times" "$WORK/expected" "$WORK/actual"
    expect "extract ($round): root time" test "$(mtime "$tree")" -eq "$(mtime "$dest")"
    expect "extract ($round): no partial files" test -z "$(find "$dest" -name '*.part')"
  done
  expect_match "extract plain progress" "$WORK/err" '^extracted \[1\] '
  expect_match "extract summary" "$WORK/err" '^extracted [0-9]+ files \([0-9.]+ [KMG]?i?B\) in '
  dest=$WORK/new/two/levels
  vexafs extract "$(sys_path "$tree/docs")" "$(sys_path "$dest")" >"$WORK/out" 2>"$WORK/err"
  expect_rc "extract into a DEST whose parents are missing" $? 0
  expect "extract into a DEST whose parents are missing: diff -r" diff -r "$tree/docs" "$dest"
  rm -rf "$WORK/new"
  finish "extract copies every folder and file with their modification times, into a DEST made with its parents"
}

test_extract_interrupted() {
  local source=$WORK/huge dest=$WORK/huge-extracted
  mkdir -p "$source"
  head -c $((256 * 1024 * 1024)) /dev/zero >"$source/huge.bin"
  vexafs extract "$(sys_path "$source")" "$(sys_path "$dest")" >/dev/null 2>"$WORK/err" &
  local pid=$! i
  for ((i = 0; i < 2000; i++)); do
    compgen -G "$dest/.huge.bin.vexafs-*.part" >/dev/null && break
    sleep 0.01
  done
  local seen_partial=false
  compgen -G "$dest/.huge.bin.vexafs-*.part" >/dev/null && seen_partial=true
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  local rc=$?
  if [ -e "$dest/huge.bin" ]; then
    expect "an interrupted extract leaves nothing half-written under the final name" \
      cmp -s "$source/huge.bin" "$dest/huge.bin"
  else
    expect "interrupted: partial file seen" $seen_partial
    expect_rc "interrupted extract" $rc 130
    expect "interrupted: partial file removed" test -z "$(find "$dest" -name '*.part')"
  fi
  rm -rf "$source" "$dest"
  finish "an interrupted extract leaves no half-written file under its final name"
}

test_manifest() {
  local tree=$1
  vexafs validate --sha256 "$(sys_path "$WORK/manifest.sha256")" "$(sys_path "$tree")" >/dev/null 2>&1
  expect_rc "validate --sha256" $? 0
  expect "sha256sum -c accepts the manifest" \
    bash -c "cd '$tree' && sha256sum -c --quiet '$WORK/manifest.sha256'"
  (cd "$tree" && find . -type f -printf '%P\0' | xargs -0 sha256sum) | LC_ALL=C sort >"$WORK/expected"
  LC_ALL=C sort "$WORK/manifest.sha256" >"$WORK/actual"
  expect_same "manifest lines" "$WORK/expected" "$WORK/actual"
  if ! $UNDER_WINE; then  # only POSIX names can hold a line break
    local odd=$WORK/odd-names
    mkdir -p "$odd"
    printf 'a' >"$odd/line
break"
    vexafs validate --sha256 "$WORK/odd.sha256" "$odd" >/dev/null 2>&1
    expect_rc "validate --sha256, name with a line break" $? 0
    expect_line "escaped name" "$WORK/odd.sha256" \
      "\\$(printf 'a' | sha256sum | cut -d' ' -f1)  line\\nbreak"
    expect "sha256sum -c accepts the escaped name" \
      bash -c "cd '$odd' && sha256sum -c --quiet '$WORK/odd.sha256'"
    rm -rf "$odd"
  fi
  finish "validate --sha256 writes a manifest that sha256sum -c accepts"
}

# Changes made while validate runs, after the plug-in has listed folder z: validate compares
# z's subfolder first, and blocks on its progress output there (a pipe the test stops reading
# after the first progress line), so it cannot reach z's own files before the changes are made.
test_changes_after_walk_started() {
  local tree=$WORK/racing i
  mkdir -p "$tree/z/0-first"
  for ((i = 0; i < 1500; i++)); do
    printf '%d' "$i" >"$tree/z/0-first/$(printf 'file-%04d-with-a-long-name-to-fill-the-progress-pipe' "$i")"
  done
  for i in byte time name locked; do printf 'content of %s\n' "$i" >"$tree/z/$i.txt"; done
  backdate "$tree"

  # As root, a removed read permission stops nobody: run the native tool as another user.
  local as_user=()
  local permission_checked=false
  if ! $UNDER_WINE; then
    permission_checked=true
    if [ "$(id -u)" -eq 0 ]; then
      if command -v setpriv >/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
      else
        permission_checked=false
      fi
    fi
  fi

  mkfifo "$WORK/progress"
  tool_command validate "$(sys_path "$tree")"
  if [ ${#as_user[@]} -gt 0 ]; then
    # The checkout may be closed to that user (a 0700 home, a mktemp -d folder): it runs copies
    # of the tool and the plug-in from a folder of the scratch area made readable for it.
    local copies=$WORK/as-user
    mkdir -p "$copies"
    cp "$TOOL" "$PLUGIN" "$copies/"
    chmod -R a+rX "$copies"
    CMD=("$copies/$(basename "$TOOL")" --plugin "$copies/$(basename "$PLUGIN")" validate "$tree")
  fi
  "${as_user[@]}" "${CMD[@]}" >"$WORK/out" 2>"$WORK/progress" &
  local pid=$!
  exec 3<"$WORK/progress"
  local line started=false
  while IFS= read -r line <&3; do
    if [[ $line == checked* ]]; then started=true; break; fi
  done
  printf 'X' | dd of="$tree/z/byte.txt" bs=1 seek=3 conv=notrunc status=none
  touch -d '2001-02-03 04:05:06' "$tree/z/time.txt"
  mv "$tree/z/name.txt" "$tree/z/renamed.txt"
  chmod 000 "$tree/z/locked.txt"
  cat <&3 >/dev/null
  exec 3<&-
  wait "$pid"
  local rc=$?
  rm -f "$WORK/progress"

  expect "validate started" $started
  expect_rc "validate after changes" $rc 1
  expect_match "one byte" "$WORK/out" '^z/byte.txt: modification time differs \(plug-in: .*; disk: .*\)$'
  expect_match "time stamp" "$WORK/out" \
    "^z/time.txt: modification time differs \\(plug-in: .*; disk: $(local_time "$(mtime "$tree/z/time.txt")" | tr T ' ')\\)\$"
  expect_line "name" "$WORK/out" "z/name.txt: a file shown by the plug-in but not on disk"
  expect_line "name" "$WORK/out" "z/renamed.txt: a file on disk that the plug-in does not show"
  if $permission_checked; then
    expect_line "read permission" "$WORK/out" "z/locked.txt: unreadable on both sides: Permission denied"
    expect_line "read permission: counted apart" "$WORK/out" "4 differences; 1 entry neither side could read"
  fi
  expect_only "nothing outside z is reported" "$WORK/out" z
  local order=(z/byte.txt)
  $permission_checked && order+=(z/locked.txt)
  order+=(z/name.txt z/time.txt z/renamed.txt)
  printf '%s\n' "${order[@]}" >"$WORK/expected"
  grep -o '^z/[^:]*' "$WORK/out" | uniq >"$WORK/actual"
  expect_same "in name order, names only on disk after the rest of their folder" "$WORK/expected" "$WORK/actual"
  chmod 644 "$tree/z/locked.txt"
  rm -rf "$tree"
  local note=""
  $permission_checked || note=" (read permission: not checkable here, the tool runs with full rights)"
  finish "changes made after the walk started are reported$note"
}

# A share root and a folder below it (Windows build): Wine serves \\server\share from the
# folder that $WINEPREFIX/dosdevices/unc/server/share links to, so the tree is served as a
# share of its own for this run and shown, read and validated through the share's name.
test_share_root() {
  local tree=$1 share=vexa-e2e-$$
  local link=$WINEPREFIX/dosdevices/unc/localhost/$share
  mkdir -p "$(dirname "$link")" && ln -sfn "$tree" "$link"
  local root="\\\\localhost\\$share" spelling
  for spelling in "$root" "$root\\" "//localhost/$share"; do
    vexafs tree --json "$spelling" >"$WORK/tree.json" 2>"$WORK/err"
    expect_rc "tree --json '$spelling'" $? 0
    expect_jq "tree --json '$spelling': the root is named as the share" \
      "map(select(.path == \"\")) | length == 1 and .[0].name == \"$share\"" "$WORK/tree.json"
    jq -r '.[].path' "$WORK/tree.json" | LC_ALL=C sort >"$WORK/actual"
    { echo; (cd "$tree" && find . -mindepth 1 -printf '%P\n'); } | LC_ALL=C sort >"$WORK/expected"
    expect_same "tree --json '$spelling': the children's paths" "$WORK/expected" "$WORK/actual"
  done
  vexafs tree "$root\\docs" >"$WORK/out" 2>"$WORK/err"
  expect_rc "tree of a folder below the share root" $? 0
  expect "tree of a folder below the share root: its name" test "$(head -1 "$WORK/out")" = docs
  expect_match "tree of a folder below the share root: its children" "$WORK/out" '^(├|└)── deep$'
  local path
  for path in bin/big.bin 'docs\readme.txt'; do
    vexafs cat "$root" "$path" >"$WORK/out" 2>"$WORK/err"
    expect_rc "cat $path from the share" $? 0
    expect "cat $path from the share is byte-identical" cmp -s "$tree/${path//\\//}" "$WORK/out"
  done
  vexafs cat "$root\\docs\\deep" deeper/leaf.txt >"$WORK/out" 2>"$WORK/err"
  expect "cat below a folder below the share root" cmp -s "$tree/docs/deep/deeper/leaf.txt" "$WORK/out"
  for path in "$root" "$root\\docs"; do
    vexafs validate "$path" >"$WORK/out" 2>"$WORK/err"
    expect_rc "validate $path" $? 0
    expect_line "validate $path" "$WORK/out" "the plug-in agrees with the disk"
  done
  rm -f "$link"
  finish "a share root and a folder below it are shown, read and validated through the share's name"
}

# expect_faults_reported NAME TREE FAULTS LINE...: validate of TREE with the reference plug-in's
# FAULTS fails and prints exactly the LINEs, in that order.
expect_faults_reported() {
  local name=$1 tree=$2 faults=$3
  shift 3
  VEXAFS_REFERENCE_FAULTS="$faults" vexafs validate "$(sys_path "$tree")" >"$WORK/out" 2>/dev/null
  expect_rc "$name" $? 1
  printf '%s\n' "$@" >"$WORK/expected"
  expect_same "$name, in name order" "$WORK/expected" "$WORK/out"
}

# A folder of more files than validate keeps clones of (it lists such a folder through the
# plug-in a second time to open its files), and a manifest of many write blocks.
test_big_folder() {
  local tree=$WORK/big i
  mkdir -p "$tree/many/sub"
  for ((i = 0; i < 1100; i++)); do printf '%d\n' "$i" >"$tree/many/$(printf 'file-%04d' "$i")"; done
  printf 'inner' >"$tree/many/sub/inner.txt"
  backdate "$tree"
  vexafs validate --sha256 "$(sys_path "$WORK/big.sha256")" "$(sys_path "$tree")" >"$WORK/out" 2>"$WORK/err"
  expect_rc "validate --sha256 of a big folder" $? 0
  expect_line "validate of a big folder" "$WORK/out" "the plug-in agrees with the disk"
  expect "sha256sum -c accepts the big manifest" bash -c "cd '$tree' && sha256sum -c --quiet '$WORK/big.sha256'"
  expect "the manifest holds every file" test "$(wc -l <"$WORK/big.sha256")" -eq 1101
  if $REFERENCE; then
    expect_faults_reported "faults in a big folder" "$tree" \
      "content=many/file-0007,name=many/file-0500,size=many/file-1099,content=many/sub/inner.txt" \
      "many/file-0007: contents differ at byte 0" \
      "many/file-0500~: a file shown by the plug-in but not on disk" \
      "many/file-1099: size differs (plug-in: 6; disk: 5)" \
      "many/sub/inner.txt: contents differ at byte 0" \
      "many/file-0500: a file on disk that the plug-in does not show" \
      "5 differences"
  fi
  rm -rf "$tree"
  finish "validate of a folder of more than a thousand files, faults in it, and its manifest"
}

# Plug-in faults (reference plug-in only): kind -> path -> the line validate must print.
FAULT_CASES=(
  "size|docs/readme.txt|docs/readme.txt: size differs (plug-in: 7; disk: 6)"
  "content|bin/odd.bin|bin/odd.bin: contents differ at byte 0"
  "time|docs/deep|docs/deep: modification time differs"
  "name|docs/empty.txt|docs/empty.txt~: a file shown by the plug-in but not on disk"
  "short|bin/odd.bin|bin/odd.bin: the plug-in's content ends at byte 4096, the disk's goes on"
  "content|bin/big.bin|bin/big.bin: contents differ at byte 0"
  "short|bin/big.bin|bin/big.bin: the plug-in's content ends at byte 3145732, the disk's goes on"
  "open|bin/big.bin|bin/big.bin: cannot open through the plug-in: status 3 (failed)"
  "read|bin/big.bin|bin/big.bin: read through the plug-in failed at byte 0: status 11 (sharing violation)"
)
test_plugin_faults() {
  local tree=$1 entry
  for entry in "${FAULT_CASES[@]}"; do
    IFS='|' read -r kind path line <<<"$entry"
    VEXAFS_REFERENCE_FAULTS="$kind=$path" vexafs validate "$(sys_path "$tree")" >"$WORK/out" 2>/dev/null
    expect_rc "fault $kind" $? 1
    if [ "$kind" = time ]; then
      expect_match "fault $kind" "$WORK/out" "^$line \\(plug-in: .*; disk: .*\\)\$"
    else
      expect_line "fault $kind" "$WORK/out" "$line"
    fi
    expect_only "fault $kind: only its entry is reported" "$WORK/out" "${path%%/*}"
    VEXAFS_REFERENCE_FAULTS="$kind=$path" vexafs validate --json "$(sys_path "$tree")" >"$WORK/out.json" 2>/dev/null
    expect_jq "fault $kind: --json names the entry" \
      "type == \"array\" and length >= 1 and all(.[]; .path | startswith(\"${path%%/*}\"))" "$WORK/out.json"
  done
  VEXAFS_REFERENCE_FAULTS="open=bin/big.bin" vexafs validate --json "$(sys_path "$tree")" >"$WORK/out.json" 2>/dev/null
  expect_jq "--json carries status and meaning" \
    '.[0] | .path == "bin/big.bin" and .status == 3 and .meaning == "failed"' "$WORK/out.json"
  # A large file's content is compared while the walk goes on; its report keeps its place.
  expect_faults_reported "faults in a large and a small file" "$tree" \
    "content=bin/big.bin,short=bin/odd.bin,size=docs/readme.txt" \
    "bin/big.bin: contents differ at byte 0" \
    "bin/odd.bin: the plug-in's content ends at byte 4096, the disk's goes on" \
    "docs/readme.txt: size differs (plug-in: 7; disk: 6)" \
    "3 differences"
  finish "validate reports each kind of plug-in fault with its status"
}

# Stamps before 1970 (our plug-in; winter ones, where every zone's rules agree on the offset):
# the host's record cannot hold them and the plug-in gives 1970-01-01; each command that
# shows or uses the times says how many entries that is. A stamp of 1970-01-01 00:00:00 UTC
# itself is not one of them. validate shows the disk's stamps as dates.
test_stamps_before_1970() {
  local old=$WORK/old command
  mkdir -p "$old"
  printf 'a' >"$old/sixties.txt"
  printf 'b' >"$old/oldest.txt"
  printf 'c' >"$old/epoch.txt"
  touch -d 1960-01-15T12:00:00Z "$old/sixties.txt"
  touch -d 1901-12-13T20:45:52Z "$old/oldest.txt"
  touch -d 1970-01-01T00:00:00Z "$old/epoch.txt"
  local note="vexafs: note: 2 entries have stamps before 1970; the host sees 1970-01-01"
  local commands=("ls" "tree --json" "validate" "extract")
  $UNDER_WINE || commands+=(image)  # (the Windows build writes no images)
  for command in "${commands[@]}"; do
    local args=($command "$(sys_path "$old")")
    [ "$command" = extract ] && args+=("$(sys_path "$WORK/old-extracted")")
    [ "$command" = image ] && args+=("$WORK/old.iso")
    vexafs "${args[@]}" >"$WORK/out" 2>"$WORK/err"
    expect_line "$command: the note" "$WORK/err" "$note"
  done
  vexafs ls "$(sys_path "$old")" sixties.txt >/dev/null 2>"$WORK/err"
  expect_line "ls of one file: the note" "$WORK/err" "vexafs: note: 1 entry has stamps before 1970; the host sees 1970-01-01"
  vexafs ls "$(sys_path "$old")" epoch.txt >/dev/null 2>"$WORK/err"
  expect "ls of the epoch itself: no note" test -z "$(grep note "$WORK/err")"
  vexafs validate "$(sys_path "$old")" >"$WORK/out" 2>/dev/null
  local name
  for name in sixties.txt oldest.txt; do
    expect_match "validate: the disk's stamp of $name as a date" "$WORK/out" \
      "^$name: modification time differs \\(plug-in: [0-9-]+ [0-9:]+; disk: $(date -d "@$(mtime "$old/$name")" '+%Y-%m-%d %H:%M:%S')\\)\$"
  done
  rm -rf "$old" "$WORK/old-extracted" "$WORK/old.iso"
  finish "stamps before 1970: each command notes how many the host sees as 1970-01-01; validate shows them as dates"
}

# --- run -----------------------------------------------------------------------------------

echo "# vexafs end to end: $(basename "$TOOL") with $(basename "$PLUGIN"), TZ=${TZ:-unset}"
test_info
test_usage

TREE=$WORK/tree
make_tree "$TREE"
if vexafs ls "$(sys_path "$TREE")" >/dev/null 2>"$WORK/err"; then
  test_errors "$TREE"
  test_validate_passes "$TREE"
  test_listing "$TREE"
  test_cat "$TREE"
  test_extract "$TREE"
  test_extract_interrupted
  test_manifest "$TREE"
  test_changes_after_walk_started
  test_big_folder
  if $REFERENCE; then test_plugin_faults "$TREE"; else test_stamps_before_1970; fi
  # (The reference plug-in, built on the C++ library's paths, mounts no share root.)
  if $UNDER_WINE && ! $REFERENCE; then test_share_root "$TREE"; fi
else
  failed=$((failed + 1))
  echo "not ok - mount: $(cat "$WORK/err")"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] || exit 1
exit 0
