/*
 * Keeps pairs of child and listing sorted by the child's address, so a lookup is a binary search.
 * Position gives the first index not below an address, and the other methods build on it. Replace
 * and Remove take that index unchecked, so their child must be present.
 */
#include "hdd/ChildListings.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Below(const ChildListings::Element& element, const IVexaFileSystemEntry* child) {
  // Compared as integers, because C++ guarantees no order for < between unrelated pointers.
  return reinterpret_cast<uintptr_t>(element.child) < reinterpret_cast<uintptr_t>(child);
}

}  // namespace

size_t ChildListings::Position(const IVexaFileSystemEntry* child) const {
  return static_cast<size_t>(std::lower_bound(m_elements.begin(), m_elements.end(), child, Below) -
                             m_elements.begin());
}

const ChildListings::Element* ChildListings::Find(const IVexaFileSystemEntry* child) const {
  const size_t at = Position(child);
  // With children at 0x10 and 0x30, asking for 0x20 gives index 1, whose child differs: null.
  return at < m_elements.size() && m_elements[at].child == child ? &m_elements[at] : nullptr;
}

void ChildListings::Add(IVexaFileSystemEntry* child, CDirEntry* listing) {
  const size_t at = Position(child);
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(at), Element{child, listing});
}

void ChildListings::Replace(const IVexaFileSystemEntry* old, IVexaFileSystemEntry* next) {
  const size_t at = Position(old);
  // Copied out before the erase destroys its element.
  CDirEntry* const listing = m_elements[at].listing;
  m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(at));
  // The erase left room for one element, so this insert does not allocate.
  m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(Position(next)), Element{next, listing});
}

void ChildListings::Remove(const IVexaFileSystemEntry* child) {
  m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(Position(child)));
}
