// What proves that a folder leads back up the tree: identities the system tells apart, or
// the same final path; an identity of 0, all ones or on a volume of serial 0 proves nothing.
#include <gtest/gtest.h>

#include <memory>
#include "hdd/FolderIdentity.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {
namespace {

FolderLineage Folder(uint32_t volume, uint64_t index, const char* finalPath = "") {
  return FolderLineage{FolderIdentity{volume, index}, CBasicString(FromUtf8(finalPath).c_str()), nullptr};
}

TEST(FolderIdentity, OnlyAnIdentityTheSystemTellsApartIsKnown) {
  const struct {
    uint32_t volume;
    uint64_t index;
    bool known;
  } cases[] = {
      {0x1234, 77, true}, {0x1234, 0, false}, {0x1234, ~0ull, false}, {0, 77, false}, {0xFFFFFFFF, 1, true},
  };
  for (const auto& c : cases) EXPECT_EQ((FolderIdentity{c.volume, c.index}.Known()), c.known) << c.volume << " " << c.index;
}

TEST(FolderIdentity, AFolderIsOnItsWayUpOnlyOnProof) {
  // The way down: the root, then a folder known only by its final path.
  const auto root = std::make_shared<const FolderLineage>(Folder(0x1234, 5, "\\\\?\\C:\\root"));
  const auto middle = std::make_shared<const FolderLineage>(
      FolderLineage{FolderIdentity{}, CBasicString(FromUtf8("\\\\?\\C:\\root\\share").c_str()), root});
  const struct {
    const char* what;
    FolderLineage folder;
    bool holds;
  } cases[] = {
      {"the root's identity", Folder(0x1234, 5), true},
      {"another index", Folder(0x1234, 6), false},
      {"the same index on another volume", Folder(0x9999, 5), false},
      {"index 0", Folder(0x1234, 0), false},
      {"all ones", Folder(0x1234, ~0ull), false},
      {"volume serial 0", Folder(0, 5), false},
      {"nothing known at all", Folder(0, 0), false},
      {"the middle's final path", Folder(0, 0, "\\\\?\\C:\\root\\share"), true},
      {"the root's final path with no identity", Folder(0, 0, "\\\\?\\C:\\root"), true},
      {"another final path", Folder(0, 0, "\\\\?\\C:\\root\\other"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LineageHolds(middle, c.folder), c.holds) << c.what;
  EXPECT_FALSE(LineageHolds(nullptr, Folder(0x1234, 5)));
}

// A lineage as deep as a tree can be (200,000 levels) goes without a stack frame per level,
// and a link another lineage still holds is left to it, whole.
TEST(FolderIdentity, ADeepLineageIsReleasedWithoutRecursion) {
  FolderLineagePtr kept;
  FolderLineagePtr deepest;
  for (uint64_t level = 1; level <= 200000; ++level) {
    deepest = std::make_shared<const FolderLineage>(FolderLineage{FolderIdentity{7, level}, CBasicString(), deepest});
    if (level == 1000) kept = deepest;
  }
  deepest.reset();
  ASSERT_EQ(kept.use_count(), 1);
  uint64_t left = 0;
  for (const FolderLineage* link = kept.get(); link != nullptr; link = link->parent.get()) ++left;
  EXPECT_EQ(left, 1000u);
}

TEST(FolderIdentity, AListingsIdentifierServesOnlyOnAKnownVolumeAndForAPlainFolder) {
  const FolderIdentity known{0x1234, 5};
  const struct {
    const char* what;
    FolderIdentity parent;
    uint32_t attributes;
    uint64_t listed;
    bool serves;
  } cases[] = {
      {"a plain folder", known, FILE_ATTRIBUTE_DIRECTORY, 42, true},
      {"a file", known, FILE_ATTRIBUTE_ARCHIVE, 42, false},
      {"a link", known, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 42, false},
      {"no identifier", known, FILE_ATTRIBUTE_DIRECTORY, 0, false},
      {"all ones", known, FILE_ATTRIBUTE_DIRECTORY, ~0ull, false},
      {"a parent of serial 0", FolderIdentity{0, 5}, FILE_ATTRIBUTE_DIRECTORY, 42, false},
  };
  for (const auto& c : cases) {
    FolderIdentity identity;
    EXPECT_EQ(IdentityFromListing(c.parent, c.attributes, c.listed, identity), c.serves) << c.what;
    if (c.serves) EXPECT_EQ(identity, (FolderIdentity{c.parent.volume, c.listed})) << c.what;
  }
}

}  // namespace
}  // namespace vexa::test
