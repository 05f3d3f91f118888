#pragma once
// The children a folder entry has handed out, each with the listing that produced it, in one
// array ordered by the child's address. A walk holds one or a few at a time, so the array
// stays small, and handing out the next child of a listing moves its element in place: no
// allocation per child, only when more listings run at once than ever before.

#include <cstddef>
#include <vector>
#include "contract/VexaHostInterfaces.h"

class CDirEntry;

class ChildListings {
 public:
  struct Element {
    IVexaFileSystemEntry* child;
    CDirEntry* listing;
  };

  bool Empty() const { return m_elements.empty(); }
  // The element of the lowest child address; the array must not be empty.
  Element First() const { return m_elements.front(); }
  // The element whose child is exactly child, or null; child is compared, never used.
  const Element* Find(const IVexaFileSystemEntry* child) const;
  // Adds a pair; when the array cannot grow, the allocation failure leaves it as it was.
  void Add(IVexaFileSystemEntry* child, CDirEntry* listing);
  // Gives the element of old the child next instead, with the same listing.
  void Replace(const IVexaFileSystemEntry* old, IVexaFileSystemEntry* next);
  // Takes the element of child out of the array.
  void Remove(const IVexaFileSystemEntry* child);

 private:
  size_t Position(const IVexaFileSystemEntry* child) const;

  std::vector<Element> m_elements;
};
