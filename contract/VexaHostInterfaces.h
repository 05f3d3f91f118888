#pragma once
// The host-facing interfaces, records and codes, with the seven exports (VexaPluginExports.h,
// which C hosts include alone). This header is the whole contract a host needs: it holds no
// implementation. Slot order = declaration order (see HostAbi.h for the ABI rules); never
// reorder, insert or remove an operation.
//
// Threads: distinct objects (drivers, volumes, entries, file handles) may be used on different
// threads at the same time, and every call then gives exactly what it gives on one thread; one
// object, together with what it owns (a driver its volume and that volume's root entry, a
// folder entry the child it has handed out), must be used by one thread at a time. A clone
// belongs to no one but its holder, and the exports may be called from any thread.

#include <cstdint>
#include "platform/WideChar.h"
#include "contract/HostAbi.h"
#include "contract/VexaPluginExports.h"

// The host's 32-bit status code. 0 is success.
typedef int32_t FSStatus;
enum : int32_t {
  StatusOk = 0,
  StatusEndOfFile = 2,
  StatusFailed = 3,
  StatusNotFolder = 5,
  StatusInvalidHandle = 6,
  StatusInvalidArgument = 8,
  StatusReadFailed = 10,
  StatusSharingViolation = 11,
};

// Extension type codes (any 32-bit value may be asked for).
enum VexaFSExtensionsType : int32_t {
  ExtensionTypeConfigureHDFolder = 33,
};

// The host's date-time record: nine signed 32-bit fields.
struct FSDateTime {
  int32_t reserved;           // always 0
  int32_t second;             // 0..59
  int32_t minute;             // 0..59
  int32_t hour;               // 0..23
  int32_t day;                // 1..31
  int32_t month;              // 1..12
  int32_t year;               // full year
  int32_t standardUtcOffset;  // standard offset of the local zone, whole hours, east positive
  int32_t daylightSaving;     // DST flag of the stored time in local time
};
static_assert(sizeof(FSDateTime) == 36, "FSDateTime is nine 32-bit fields");

class IVexaFileSystemVolume;
class IVexaFileSystemEntry;
class IVexaFileSystemFileHandle;

// Every extension interface begins with these two slots. An extension belongs to the object
// that lists it and lives as long as that object; the host never destroys one.
class IVexaFileSystemMediumExtension {
 public:
  virtual VexaFSExtensionsType GetExtensionType() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemMediumExtension)
};

// Extension types of volumes and entries; the plug-in implements none.
class IVexaFileSystemVolumeExtension {
 public:
  virtual VexaFSExtensionsType GetExtensionType() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemVolumeExtension)
};

class IVexaFileSystemExtension {
 public:
  virtual VexaFSExtensionsType GetExtensionType() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemExtension)
};

// The folder-configuration extension of a hard-disk medium driver: the driver itself, seen
// through this base. SetFolder copies the path; the host keeps its own string.
class IVexaFSMediumExtConfigureHDFolder : public IVexaFileSystemMediumExtension {
 public:
  VexaFSExtensionsType GetExtensionType() override { return ExtensionTypeConfigureHDFolder; }
  VEXA_INTERFACE_DESTRUCTOR(IVexaFSMediumExtConfigureHDFolder)
 public:
  virtual FSStatus SetFolder(const wchar16* path) = 0;
};

// A driver belongs to the host that created it (VexaFileSystemDriver_Create), which destroys
// it; it owns its one volume, which a new SetFolder replaces.
class IVexaMediumDriver {
 public:
  virtual int32_t GetVolumeCount() = 0;
  virtual IVexaFileSystemVolume* GetVolume(int32_t index) = 0;
  virtual int32_t GetExtensionCount() = 0;
  virtual IVexaFileSystemMediumExtension* GetExtension(int32_t index) = 0;
  virtual IVexaFileSystemMediumExtension* FindExtension(VexaFSExtensionsType type) = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaMediumDriver)
};

// A volume belongs to its driver and lives until the driver is destroyed or mounts another
// folder; it owns its root entry. The volume name lives as long as the volume.
class IVexaFileSystemVolume {
 public:
  virtual int32_t GetVolumeType() = 0;
  virtual const wchar16* GetVolumeName() = 0;
  virtual int32_t GetExtensionCount() = 0;
  virtual IVexaFileSystemVolumeExtension* GetExtension(int32_t index) = 0;
  virtual IVexaFileSystemVolumeExtension* FindExtension(VexaFSExtensionsType type) = 0;
  virtual IVexaFileSystemEntry* GetRootEntry() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemVolume)
};

// The root entry belongs to its volume. A child handed out by GetFirstChild or GetNextChild
// belongs to its folder entry until the next GetNextChild, ReleaseChild, the end of the
// listing or the folder entry's end. A Clone belongs to the host, which destroys it. A name
// lives as long as its entry.
class IVexaFileSystemEntry {
 public:
  virtual IVexaFileSystemEntry* Clone() = 0;
  virtual const wchar16* GetName() = 0;
  virtual int64_t GetValue64() = 0;
  virtual int32_t GetExtensionCount() = 0;
  virtual IVexaFileSystemExtension* GetExtension(int32_t index) = 0;
  virtual IVexaFileSystemExtension* FindExtension(VexaFSExtensionsType type) = 0;
  virtual FSStatus GetFirstChild(IVexaFileSystemEntry** child) = 0;
  virtual FSStatus GetNextChild(IVexaFileSystemEntry** child) = 0;
  virtual FSStatus ReleaseChild(IVexaFileSystemEntry** child) = 0;
  virtual FSStatus OpenFile(IVexaFileSystemFileHandle** handle) = 0;
  virtual uint64_t GetSize() = 0;
  virtual FSStatus GetModificationTime(FSDateTime* time) = 0;
  virtual FSStatus GetAccessTime(FSDateTime* time) = 0;
  virtual FSStatus GetCreationTime(FSDateTime* time) = 0;
  virtual int32_t IsFolder() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemEntry)
};

// A file handle belongs to the host that opened it (OpenFile), which destroys it; it holds its
// own system handle and stays usable after its entry, volume and driver are gone.
class IVexaFileSystemFileHandle {
 public:
  // Reads the low 32 bits of count bytes; the number read, or -1.
  virtual int64_t Read(void* buffer, uint64_t count) = 0;
  // origin 0 begin, 1 current, 2 end (others: begin); the new position, or -1.
  virtual int64_t Seek(int64_t distance, int32_t origin) = 0;
  virtual FSStatus GetLastErrorCode() = 0;
  VEXA_INTERFACE_DESTRUCTOR(IVexaFileSystemFileHandle)
};
