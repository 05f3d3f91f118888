#!/bin/sh
# Mounts (or unmounts) a 1 MiB tmpfs for the disk-full cases of the file tests. Where the
# machine does not allow it, nothing is mounted and those cases skip themselves.
#   small-volume.sh mount|unmount <folder>
action=$1
folder=$2
case "$action" in
  mount)
    mkdir -p "$folder" || exit 0
    if ! mountpoint -q "$folder"; then
      mount -t tmpfs -o size=1m vexa-small-volume "$folder" 2>/dev/null || echo "no small volume: cannot mount"
    fi
    ;;
  unmount)
    if mountpoint -q "$folder"; then umount "$folder"; fi
    rmdir "$folder" 2>/dev/null
    ;;
esac
exit 0
