#include "platform/posix/FileSystemNames.h"

namespace vexa::posix {
namespace {

constexpr int64_t kVfat = 0x4d44;
constexpr int64_t kIso9660 = 0x9660;
constexpr int64_t kUdf = 0x15013346;
// FAT12 and FAT16 hold fewer clusters than this; FAT32 holds more.
constexpr uint64_t kFirstFat32ClusterCount = 65525;

}  // namespace

const char16_t* FileSystemNameFor(int64_t type, uint64_t clusters) {
  switch (type) {
    case kVfat: return clusters < kFirstFat32ClusterCount ? u"FAT" : u"FAT32";
    case kIso9660: return u"CDFS";
    case kUdf: return u"UDF";
    default: return u"NTFS";
  }
}

bool IsOpticalFileSystem(int64_t type) { return type == kIso9660 || type == kUdf; }

}  // namespace vexa::posix
