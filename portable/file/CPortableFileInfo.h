#pragma once
// What a directory search reports about one entry of a folder: name, attributes, the three
// time stamps and the size (all bits set for a folder).

#include <cstdint>
#include "portable/CBasicString.h"
#include "portable/CPortableTime.h"

// Size recorded for a folder, which has no size of its own.
constexpr uint64_t PORTABLE_FOLDER_SIZE = 0xFFFFFFFFFFFFFFFFull;

class CPortableFileInfo {
 public:
  CPortableFileInfo();
  CPortableFileInfo(const CPortableFileInfo& other);
  CPortableFileInfo& operator=(const CPortableFileInfo& other);
  ~CPortableFileInfo() = default;

  // Names compare code unit by code unit (case matters), times by value.
  bool operator==(const CPortableFileInfo& other) const;
  bool operator!=(const CPortableFileInfo& other) const { return !(*this == other); }

  CBasicString m_name;
  uint32_t m_attributes;
  CPortableTime m_creationTime;
  CPortableTime m_lastAccessTime;
  CPortableTime m_lastWriteTime;
  uint64_t m_size;
  int32_t m_valid;
};
