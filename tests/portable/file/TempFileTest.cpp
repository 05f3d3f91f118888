// Temporary files: names from the template, when the file appears on disk, deletion with the
// object but not with its clone, and the factory's answer for a folder that does not exist.

#include <gtest/gtest.h>

#include <memory>
#include "portable/file/CPortableUnBufWinPFile.h"
#include "portable/file/CPortableWinPTmpPFile.h"
#include "portable/file/CTmpUnBufWinPFile.h"
#include "portable/file/PortableTempFile.h"
#include "tests/portable/file/FileTestSupport.h"

namespace {
using vexa::test::TempDir;
using vexa::test::ToUtf8;
using vexa::test::WString;

constexpr size_t kNameLength = 8 + 4 + 9;  // "VexaMPEG", the counter, the placeholders

struct Kind {
  const char* name;
  uint32_t flags;
};
const Kind kKinds[] = {{"Buffered", 0}, {"Unbuffered", PFILE_TEMP_UNBUFFERED}};

TEST(TempFile, NameFollowsTheTemplate) {
  TempDir dir;
  for (const WString& folder : {dir.Path(), dir.Path() + W16("\\")}) {
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(ToUtf8(folder) + " " + kind.name);
      std::unique_ptr<PFile> file(CreatePortableTempFile(folder.c_str(), kind.flags));
      ASSERT_NE(file, nullptr);
      const std::string path = ToUtf8(file->GetPath());
      const std::string prefix = ToUtf8(dir.Path()) + "\\VexaMPEG   0";
      ASSERT_EQ(path.substr(0, prefix.size()), prefix);
      EXPECT_EQ(path.size(), ToUtf8(dir.Path()).size() + 1 + kNameLength);
      EXPECT_EQ(path.substr(prefix.size(), 3), "XXX") << "only the last six placeholders are completed";
      EXPECT_EQ(path.find('X', prefix.size() + 3), std::string::npos);
    }
  }
}

TEST(TempFile, EmptyFolderGivesNameInWorkingDirectory) {
  std::unique_ptr<PFile> file(CreatePortableTempFile(W16(""), 0));
  ASSERT_NE(file, nullptr);
  const std::string path = ToUtf8(file->GetPath());
  EXPECT_EQ(path.substr(0, 12), "VexaMPEG   0");
  EXPECT_EQ(path.size(), kNameLength);
  std::unique_ptr<PFile> fromNull(CreatePortableTempFile(nullptr, 0));
  ASSERT_NE(fromNull, nullptr);
  EXPECT_EQ(ToUtf8(fromNull->GetPath()).substr(0, 12), "VexaMPEG   0");
}

TEST(TempFile, AppearsAndVanishesWithTheObjectButNotWithItsClone) {
  TempDir dir;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<PFile> file(CreatePortableTempFile(dir.Path().c_str(), kind.flags));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetError(), 0);
    const std::filesystem::path native = vexa::test::NativePath(file->GetPath());
    const bool unbuffered = kind.flags & PFILE_TEMP_UNBUFFERED;
    EXPECT_EQ(dynamic_cast<CTmpUnBufWinPFile*>(file.get()) != nullptr, unbuffered);
    EXPECT_EQ(dynamic_cast<CPortableWinPTmpPFile*>(file.get()) != nullptr, !unbuffered);
    EXPECT_EQ(std::filesystem::exists(native), unbuffered) << "the buffered kind exists only after a write";
    if (unbuffered) {
      EXPECT_EQ(std::filesystem::file_size(native), 0u);
    }

    uint32_t written = 0;
    ASSERT_EQ(file->Write("temporary", 9, &written), 0);
    std::unique_ptr<PFile> clone(file->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(dynamic_cast<CTmpUnBufWinPFile*>(clone.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CPortableWinPTmpPFile*>(clone.get()), nullptr);
    clone.reset();
    EXPECT_TRUE(std::filesystem::exists(native)) << "destroying the clone deleted the file";
    file.reset();
    EXPECT_FALSE(std::filesystem::exists(native));
  }
}

TEST(TempFile, SuccessiveFilesGetDistinctNames) {
  TempDir dir;
  std::vector<std::unique_ptr<PFile>> files;
  for (int i = 0; i < 4; ++i) {
    files.emplace_back(CreatePortableTempFile(dir.Path().c_str(), PFILE_TEMP_UNBUFFERED));
    ASSERT_NE(files.back(), nullptr);
    for (size_t j = 0; j + 1 < files.size(); ++j)
      EXPECT_NE(ToUtf8(files[j]->GetPath()), ToUtf8(files.back()->GetPath()));
  }
}

TEST(TempFile, MissingFolderGivesNullForUnbufferedAndLeavesNothing) {
  TempDir dir;
  const WString missing = dir.Join(W16("no-such-folder"));
  EXPECT_EQ(CreatePortableTempFile(missing.c_str(), PFILE_TEMP_UNBUFFERED), nullptr);
  EXPECT_FALSE(dir.Exists(W16("no-such-folder")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Native()));
}

}  // namespace
