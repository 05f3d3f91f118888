// The array of handed-out children: kept in address order while children are added, replaced
// by the next of their listing and removed; a child it does not hold is never found.
#include <gtest/gtest.h>

#include <vector>
#include "hdd/ChildListings.h"

namespace {

// Stand-ins for children and listings: only their addresses are used.
char g_slots[8];
IVexaFileSystemEntry* Child(int i) { return reinterpret_cast<IVexaFileSystemEntry*>(&g_slots[i]); }
CDirEntry* Listing(int i) { return reinterpret_cast<CDirEntry*>(&g_slots[i]); }

std::vector<IVexaFileSystemEntry*> Drain(ChildListings& listings) {
  std::vector<IVexaFileSystemEntry*> order;
  while (!listings.Empty()) {
    order.push_back(listings.First().child);
    listings.Remove(listings.First().child);
  }
  return order;
}

TEST(ChildListings, KeepsAddressOrderThroughAddsReplacementsAndRemovals) {
  ChildListings listings;
  EXPECT_TRUE(listings.Empty());
  EXPECT_EQ(listings.Find(Child(0)), nullptr);
  listings.Add(Child(4), Listing(0));
  listings.Add(Child(1), Listing(1));
  listings.Add(Child(6), Listing(2));
  EXPECT_EQ(listings.First().child, Child(1));

  struct Step {
    int old, next;
    std::vector<int> order;  // the children held afterwards, lowest address first
  };
  const Step steps[] = {
      {1, 7, {4, 6, 7}},  // the lowest moves to the end
      {7, 0, {0, 4, 6}},  // the highest to the front
      {4, 5, {0, 5, 6}},  // stays in place
      {0, 2, {2, 5, 6}},
  };
  for (const Step& step : steps) {
    const CDirEntry* listing = listings.Find(Child(step.old))->listing;
    listings.Replace(Child(step.old), Child(step.next));
    EXPECT_EQ(listings.Find(Child(step.old)), nullptr) << step.old;
    ASSERT_NE(listings.Find(Child(step.next)), nullptr) << step.next;
    EXPECT_EQ(listings.Find(Child(step.next))->listing, listing) << "the listing goes with its child";
    ChildListings copy = listings;
    std::vector<IVexaFileSystemEntry*> expected;
    for (int i : step.order) expected.push_back(Child(i));
    EXPECT_EQ(Drain(copy), expected) << step.old << " -> " << step.next;
  }
  listings.Remove(Child(5));
  EXPECT_EQ(listings.Find(Child(5)), nullptr);
  EXPECT_EQ(listings.Find(Child(3)), nullptr);
  EXPECT_EQ(Drain(listings), (std::vector<IVexaFileSystemEntry*>{Child(2), Child(6)}));
}

}  // namespace
