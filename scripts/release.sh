#!/usr/bin/env bash
# Builds a release from clean build folders, in Release, and writes to dist/:
#   vexafs-VERSION-windows-x86.zip       one folder vexafs-VERSION/: vexafs_hdd.dll and vexafs.exe
#                                        (stripped), README.txt, CHANGELOG.txt, vexafs.txt (the
#                                        manual), SHA256SUMS; text with Windows line endings
#   vexafs-VERSION-linux-x86_64.tar.gz   the native tool and plug-in as cmake --install lays
#                                        them out, under vexafs-VERSION/
#   vexafs-VERSION-debug/                the debug information of each binary, which names it
#                                        by a debug link (gdb finds it there)
# The output depends only on the commit: no link time stamps, source paths relative, archive
# entries in name order with the commit's time. Installs only what the builds need.
# Usage: scripts/release.sh   (JOBS=N: at most N compilers at once)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
bash scripts/install-deps.sh release

version=$(sed -n 's/^project(VexaFS VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
epoch=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH=$epoch
name=vexafs-$version
dist=$repo/dist
stage=$dist/stage
debug=$dist/$name-debug
rm -rf build/release-windows build/release-linux "$stage" "$debug"
mkdir -p "$stage" "$debug/windows" "$debug/linux"

# build FOLDER [CMAKE OPTIONS...]: the tool and the plug-in, installed into stage/FOLDER.
build() {
  local folder=$1; shift
  cmake -S . -B "build/release-$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_BUILD_TESTS=OFF \
        -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g "$@" >/dev/null
  cmake --build "build/release-$folder" ${JOBS:+-j "$JOBS"} >/dev/null
  cmake --install "build/release-$folder" --prefix "$stage/$folder" >/dev/null
}
# split OBJCOPY FILE DEBUGFOLDER: the debug information into DEBUGFOLDER/NAME.debug, the file
# stripped and linked to it.
split() {
  local objcopy=$1 file=$2 kept="$3/$(basename "$2").debug"
  "$objcopy" --only-keep-debug "$file" "$kept"
  "$objcopy" --strip-all --add-gnu-debuglink="$kept" "$file"
  touch -d "@$epoch" "$file" "$kept"
}

build windows -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake"
build linux
for file in vexafs_hdd.dll vexafs.exe; do split i686-w64-mingw32-objcopy "$stage/windows/$file" "$debug/windows"; done
for file in bin/vexafs lib/vexafs/vexafs_hdd.so; do split objcopy "$stage/linux/$file" "$debug/linux"; done
(cd "$stage/windows" && sha256sum vexafs_hdd.dll vexafs.exe README.txt CHANGELOG.txt vexafs.txt >SHA256SUMS)

# Archives whose bytes depend only on their contents and the commit's time.
python3 - "$stage" "$dist" "$name" "$epoch" <<'PY'
import gzip, io, os, sys, tarfile, time, zipfile
stage, dist, name, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def files(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders.sort()
        found += sorted(os.path.join(folder, n) for n in names)
    return sorted(found, key=lambda p: os.path.relpath(p, root))

def mode(path):
    return 0o755 if os.access(path, os.X_OK) and not path.endswith(('.md', '.txt', '.1', 'SHA256SUMS')) else 0o644

windows = os.path.join(stage, 'windows')
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
with zipfile.ZipFile(os.path.join(dist, name + '-windows-x86.zip'), 'w') as archive:
    for path in files(windows):
        entry = zipfile.ZipInfo(name + '/' + os.path.relpath(path, windows).replace(os.sep, '/'), stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 3
        entry.external_attr = mode(path) << 16
        with open(path, 'rb') as f:
            archive.writestr(entry, f.read(), compresslevel=9)

linux = os.path.join(stage, 'linux')
buffer = io.BytesIO()
with tarfile.open(fileobj=buffer, mode='w', format=tarfile.GNU_FORMAT) as archive:
    def add(info, data=None):
        info.mtime, info.uid, info.gid, info.uname, info.gname = epoch, 0, 0, 'root', 'root'
        archive.addfile(info, data)
    folders = set()
    for path in files(linux):
        relative = os.path.relpath(path, linux)
        parts = relative.split(os.sep)[:-1]
        for i in range(len(parts) + 1):
            folder = '/'.join([name] + parts[:i])
            if folder not in folders:
                folders.add(folder)
                info = tarfile.TarInfo(folder)
                info.type, info.mode = tarfile.DIRTYPE, 0o755
                add(info)
        info = tarfile.TarInfo(name + '/' + relative.replace(os.sep, '/'))
        info.size, info.mode = os.path.getsize(path), mode(path)
        with open(path, 'rb') as f:
            add(info, f)
with open(os.path.join(dist, name + '-linux-x86_64.tar.gz'), 'wb') as out:
    with gzip.GzipFile(filename='', mode='wb', fileobj=out, mtime=epoch, compresslevel=9) as packed:
        packed.write(buffer.getvalue())
PY
rm -rf "$stage"
(cd "$dist" && sha256sum "$name-windows-x86.zip" "$name-linux-x86_64.tar.gz")
