#!/bin/sh
# Runs a Windows program under Wine with a share of its own appended as its last argument:
# \\localhost\NAME, which Wine serves from the folder that
# $WINEPREFIX/dosdevices/unc/localhost/NAME links to (a fresh folder here). The link and the
# folder go afterwards.
# Usage: with_share.sh RUNNER PROGRAM [ARGUMENTS...]
runner=$1
shift
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"
name=vexa-share-$$
folder=$(mktemp -d)
link=$WINEPREFIX/dosdevices/unc/localhost/$name
trap 'rm -f "$link"; rm -rf "$folder"' EXIT
mkdir -p "$(dirname "$link")" && ln -s "$folder" "$link" || exit 1
"$runner" "$@" "\\\\localhost\\$name"
