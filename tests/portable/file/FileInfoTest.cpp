/*
 * Checks the file information record as a plain value: its empty default state, its copies and its
 * equality. The tests share one filled sample record in which every field differs from its
 * default. The equality test changes a single field of a fresh sample each time, so a field left
 * out of the comparison shows up by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include "portable/file/CPortableFileInfo.h"

namespace {

CPortableFileInfo Sample() {
  CPortableFileInfo info;
  info.m_name.Assign(W16("Report.TXT"));
  info.m_attributes = 0x21;
  info.m_creationTime = CPortableTime(int64_t{1000});
  info.m_lastAccessTime = CPortableTime(int64_t{2000});
  info.m_lastWriteTime = CPortableTime(int64_t{3000});
  // The size needs more than 32 bits: its high word is 1 and its low word is 2. A copy or
  // comparison limited to the low word would therefore be noticed.
  info.m_size = 0x100000002ull;
  info.m_valid = 1;
  return info;
}

TEST(FileInfo, DefaultRecordIsEmpty) {
  const CPortableFileInfo info;
  EXPECT_EQ(info.m_name.GetCharCount(), 0);
  EXPECT_EQ(info.m_attributes, 0u);
  EXPECT_EQ(info.m_creationTime.GetTime(), 0);
  EXPECT_EQ(info.m_lastAccessTime.GetTime(), 0);
  EXPECT_EQ(info.m_lastWriteTime.GetTime(), 0);
  EXPECT_EQ(info.m_size, 0u);
  EXPECT_EQ(info.m_valid, 0);
}

TEST(FileInfo, CopiesAreEqualAndIndependent) {
  const CPortableFileInfo original = Sample();
  CPortableFileInfo copy(original);
  CPortableFileInfo assigned;
  assigned = original;
  EXPECT_TRUE(copy == original);
  EXPECT_TRUE(assigned == original);
  EXPECT_EQ(copy.m_size, 0x100000002ull);

  // Changing the copy's name in place must not reach the original, even if the strings were to
  // share storage after a copy.
  copy.m_name.SetAt(0, 'X');
  copy.m_creationTime = CPortableTime(int64_t{5});
  EXPECT_EQ(WStrNCmp(original.m_name.GetString(), W16("Report.TXT"), -1), 0);
  EXPECT_EQ(original.m_creationTime.GetTime(), 1000);

  assigned = assigned;  // self-assignment keeps the record
  EXPECT_TRUE(assigned == original);
}

TEST(FileInfo, EveryFieldTakesPartInEquality) {
  // The size case sets 2, which equals the low word of 0x100000002, so only the high word differs.
  // The name case differs only in letter case, so equality must be case-sensitive.
  const struct {
    const char* change;
    std::function<void(CPortableFileInfo&)> apply;
  } cases[] = {
      {"name differs only in case", [](CPortableFileInfo& i) { i.m_name.Assign(W16("report.txt")); }},
      {"name is longer", [](CPortableFileInfo& i) { i.m_name.Append(W16("x")); }},
      {"attributes", [](CPortableFileInfo& i) { i.m_attributes = 0x20; }},
      {"creation time", [](CPortableFileInfo& i) { i.m_creationTime = CPortableTime(int64_t{1001}); }},
      {"access time", [](CPortableFileInfo& i) { i.m_lastAccessTime = CPortableTime(int64_t{1}); }},
      {"write time", [](CPortableFileInfo& i) { i.m_lastWriteTime = CPortableTime(int64_t{-1}); }},
      {"size high word", [](CPortableFileInfo& i) { i.m_size = 2; }},
      {"valid flag", [](CPortableFileInfo& i) { i.m_valid = 0; }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh sample, so exactly one change is under test.
    CPortableFileInfo changed = Sample();
    c.apply(changed);
    // Both operators are checked, as they must stay each other's opposite.
    EXPECT_FALSE(changed == Sample()) << c.change;
    EXPECT_TRUE(changed != Sample()) << c.change;
  }
}

}  // namespace
