#!/bin/sh
# Runs one Windows program under Wine, with a prefix inside the build tree
# (WINEPREFIX from the caller, else ./wineprefix). The first caller creates it.
: "${WINEPREFIX:=$(pwd)/wineprefix}"
export WINEPREFIX WINEDEBUG=-all
mkdir -p "$WINEPREFIX.lock.d"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
) 9>"$WINEPREFIX.lock.d/lock"
exec wine "$@"
