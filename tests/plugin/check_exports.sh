#!/bin/sh
# Checks the plug-in's binary surface: it exports exactly the seven functions, by their
# undecorated names, and (Windows) imports only DLLs that every Windows has.
#   check_exports.sh native  <vexafs_hdd.so>  <nm>
#   check_exports.sh windows <vexafs_hdd.dll> <objdump>
set -eu
[ $# -eq 3 ] || { echo "usage: check_exports.sh native|windows <library> <nm|objdump>" >&2; exit 2; }
kind=$1
library=$2
tool=$3

expected="VEXA_PLUGIN_GetInterfaceVersion
VEXA_PLUGIN_GetPluginName
VEXA_PLUGIN_GetPluginType
VEXA_PLUGIN_GetVersion
VEXA_PLUGIN_SetInterfaceVersion
VEXA_PLUGIN_SetVendorInformations
VexaFileSystemDriver_Create"

# System DLLs the plug-in may import (compared without case).
allowed_imports="kernel32.dll msvcrt.dll shell32.dll ole32.dll user32.dll advapi32.dll"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

case $kind in
  native)
    exports=$("$tool" -D --defined-only "$library" | awk 'NF == 3 { print $3 }' | sort)
    ;;
  windows)
    dump=$("$tool" -p "$library")
    # The names follow the "[Ordinal/Name Pointer] Table" heading as "[ n] name".
    exports=$(printf '%s\n' "$dump" |
      awk '/^\[(Ordinal\/Name Pointer|Name Pointer\/Ordinal)\] Table/ { names = 1; next }
           names && /^\t\[ *[0-9]+\] [^ ]+$/ { print $NF; next }
           names && !/^\t\[/ { names = 0 }' | sort)
    imports=$(printf '%s\n' "$dump" | awk '/DLL Name:/ { print tolower($3) }')
    [ -n "$imports" ] || fail "no import table found in $library"
    for dll in $imports; do
      case " $allowed_imports " in
        *" $dll "*) ;;
        *) fail "imports $dll, not a system DLL" ;;
      esac
    done
    ;;
  *)
    echo "usage: check_exports.sh native|windows <library> <nm|objdump>" >&2
    exit 2
    ;;
esac

if [ "$exports" != "$expected" ]; then
  fail "exports differ from the seven"
  printf 'expected:\n%s\nfound:\n%s\n' "$expected" "$exports" >&2
fi
[ $failed -eq 0 ] && echo "ok: $library exports exactly the seven functions"
exit $failed
