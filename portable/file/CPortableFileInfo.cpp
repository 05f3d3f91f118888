/*
 * Copies and compares the records of a folder search. The copy constructor, the assignment and the
 * comparison each list the fields by hand, so a new field has to be added to all three.
 */
#include "portable/file/CPortableFileInfo.h"

// The name and the times rely on their own default constructors; the plain numbers would otherwise
// be left uninitialised.
CPortableFileInfo::CPortableFileInfo() : m_attributes(0), m_size(0), m_valid(0) {}

// Member by member, the same fields as an assignment to a default record gives, with each
// buffer made once at its size.
CPortableFileInfo::CPortableFileInfo(const CPortableFileInfo& other)
    : m_name(other.m_name),
      m_attributes(other.m_attributes),
      m_creationTime(other.m_creationTime),
      m_lastAccessTime(other.m_lastAccessTime),
      m_lastWriteTime(other.m_lastWriteTime),
      m_size(other.m_size),
      m_valid(other.m_valid) {}

CPortableFileInfo& CPortableFileInfo::operator=(const CPortableFileInfo& other) {
  if (&other == this) return *this;
  m_name.Assign(other.m_name);
  m_attributes = other.m_attributes;
  m_creationTime = other.m_creationTime;
  m_lastAccessTime = other.m_lastAccessTime;
  m_lastWriteTime = other.m_lastWriteTime;
  m_size = other.m_size;
  m_valid = other.m_valid;
  return *this;
}

bool CPortableFileInfo::operator==(const CPortableFileInfo& other) const {
  // The limit of -1 compares the names in full. The valid flag takes part too, so records that
  // differ just in that flag are unequal.
  return WStrNCmp(m_name.GetString(), other.m_name.GetString(), -1) == 0 &&
         m_attributes == other.m_attributes && m_creationTime == other.m_creationTime &&
         m_lastAccessTime == other.m_lastAccessTime && m_lastWriteTime == other.m_lastWriteTime &&
         m_size == other.m_size && m_valid == other.m_valid;
}
