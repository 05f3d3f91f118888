#!/bin/sh
# Runs one Windows program under Wine, with a prefix inside the build tree
# (WINEPREFIX from the caller, else ./wineprefix). The first caller creates it.
#
# Wine's own processes of a session (services, devices, the desktop) live as long as its
# server and keep the standard streams of the program that started them; the server holds
# them too. Whoever waits for the end of that program's output (CTest does, for each test)
# would wait for every other program of the prefix. So a session is started here, by a
# program whose streams are no one's, and kept for 10 s after its last program.
: "${WINEPREFIX:=$(pwd)/wineprefix}"
export WINEPREFIX WINEDEBUG=-all
mkdir -p "$WINEPREFIX.lock.d"
(
  flock 9
  exec </dev/null >/dev/null 2>&1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i 9>&-
    wineserver -w
  fi
  # (Refused at once while the prefix's server runs.)
  if wineserver -p10 9>&-; then
    wine cmd /c exit 0 9>&-
  fi
) 9>"$WINEPREFIX.lock.d/lock"
exec wine "$@"
