#!/usr/bin/env bash
# What a host and a user learn about the shipped Windows files: the version resource of the
# DLL and of the tool (read back through GetFileVersionInfoW and VerQueryValueW under Wine)
# holds this release's version and names, the tool says the same version, and the PE header
# of both carries no link time (two builds of one commit are alike).
# Usage: release_identity.sh VERSION READER DLL EXE RUNNER
set -u
VERSION=$1
READER=$2
DLL=$3
EXE=$4
RUNNER=$5
failed=0
fail() { echo "not ok - $1"; failed=1; }

win_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The PE header's TimeDateStamp (the COFF header follows the "PE\0\0" signature).
link_time() {
  python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(4096)
pe = struct.unpack_from("<I", data, 0x3C)[0]
assert data[pe:pe + 4] == b"PE\0\0"
print(struct.unpack_from("<I", data, pe + 8)[0])' "$1"
}

check_file() {
  local file=$1 description=$2 name
  name=$(basename "$file")
  local shown
  shown=$("$RUNNER" "$READER" "$(win_path "$file")" | tr -d '\r') || { fail "$name: no version resource"; return; }
  local numeric="${VERSION}.0"
  local expected=("fixed=$numeric $numeric" "FileVersion=$VERSION" "ProductVersion=$VERSION" "ProductName=VexaFS"
                  "FileDescription=$description" "InternalName=${name%.*}" "OriginalFilename=$name")
  local line
  for line in "${expected[@]}"; do
    grep -qxF -- "$line" <<<"$shown" || fail "$name: no '$line' in: $(tr '\n' '|' <<<"$shown")"
  done
  local stamp
  stamp=$(link_time "$file")
  [ "$stamp" = 0 ] || fail "$name: link time $stamp in the PE header"
  [ "$failed" = 0 ] && echo "ok - $name: version resource of $VERSION, no link time"
}

check_file "$DLL" "VexaFS Harddisk Importer, a file-system driver plug-in"
check_file "$EXE" "vexafs, the host tool of the VexaFS plug-in"
said=$("$RUNNER" "$EXE" --version | tr -d '\r')
[ "$said" = "vexafs $VERSION" ] || fail "vexafs.exe --version says '$said'"
exit $failed
