// The names extract writes its copies under before they are complete, and the holes it keeps.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/disk/Holes.h"

namespace vexafs::os {
namespace {

TEST(TemporaryNames, AreHiddenAndToldFromOtherNames) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const std::vector<Case> cases = {
      {".big.bin.vexafs-1234.part", true},   // this version's form
      {"big.bin.vexafs-1234.part", true},    // the plain form of earlier versions
      {".vexafs-1234-7.part", true},         // the short form of a name too long for a suffix
      {".x.vexafs-.part", false},            // no process number
      {".x.vexafs-12a.part", false},
      {".x.vexafs-1234.part.txt", false},    // a user's file that merely holds the mark
      {"notes.part", false},
      {".part", false},
      {"x.vexafs-1-2.part", false},          // a serial belongs to the short form only
      {".vexafs-1234-.part", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST(TemporaryNames, EveryTemporaryNameIsRecognisedAndFitsTheSystem) {
  for (const size_t length : {1u, 200u, 233u, 234u, 255u}) {
    const std::string name(length, 'n');
    const std::string temporary = TemporaryName(name, 4294967295ul);
    EXPECT_EQ(temporary.front(), '.') << length;
    EXPECT_LE(temporary.size(), 255u) << length;
    EXPECT_TRUE(IsTemporaryName(temporary)) << temporary;
  }
  // Two long names of one process get two short names.
  const std::string longName(250, 'l');
  EXPECT_NE(TemporaryName(longName, 1), TemporaryName(longName, 1));
}

TEST(Holes, OnlyWholeBlocksOfZerosAreSkipped) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, bool>> runs;  // (bytes, zeros)
    size_t zeros;                               // ZeroBlocks at the start
    size_t data;                                // DataBlocks after them
  };
  const size_t b = kHoleBlock;
  const std::vector<Case> cases = {
      {"two blocks of zeros, then data", {{2 * b, true}, {b, false}}, 2 * b, b},
      {"data, then a block of zeros", {{b, false}, {b, true}}, 0, b},
      {"zeros short of a block are data", {{b - 1, true}}, 0, b - 1},
      {"a block of zeros with one byte set", {{b - 1, true}, {1, false}, {b, true}}, 0, b},
      {"zeros with a partial tail of zeros", {{b, true}, {10, true}}, b, 10},
      {"nothing", {}, 0, 0},
  };
  for (const Case& c : cases) {
    std::string data;
    for (const auto& [bytes, zeros] : c.runs) data.append(bytes, zeros ? '\0' : 'd');
    EXPECT_EQ(ZeroBlocks(data.data(), data.size()), c.zeros) << c.what;
    EXPECT_EQ(DataBlocks(data.data() + c.zeros, data.size() - c.zeros), c.data) << c.what;
  }
}

}  // namespace
}  // namespace vexafs::os
