// Temporary files: names from the template, when the file appears on disk, deletion with the
// object but not with its clone, and the factory's answer for a folder that does not exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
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

// What another user can leave in a shared temporary folder under a name the factory picks: a
// link to a file of theirs (or of anybody's), a link to a place where no file is yet, or a
// file of their own.
enum class Planted { LinkToFile, DanglingLink, File };
struct PlantedKind {
  const char* name;
  Planted kind;
};
const PlantedKind kPlantedKinds[] = {
    {"link to a file", Planted::LinkToFile}, {"dangling link", Planted::DanglingLink}, {"file", Planted::File}};

constexpr const char* kTheirs = "somebody else's bytes";

// Places one entry of that kind under name; a link points into targets. False when this
// system makes no links.
bool Plant(Planted kind, const WString& name, const TempDir& targets) {
  const std::filesystem::path at = vexa::test::NativePath(name);
  const std::filesystem::path target = targets.Native(name.substr(name.rfind(W16('\\')) + 1));
  std::error_code error;
  switch (kind) {
    case Planted::LinkToFile:
      std::ofstream(target, std::ios::binary) << kTheirs;
      std::filesystem::create_symlink(target, at, error);
      return !error;
    case Planted::DanglingLink:
      std::filesystem::create_symlink(target, at, error);
      return !error;
    case Planted::File:
      std::ofstream(at, std::ios::binary) << kTheirs;
      return true;
  }
  return false;
}

// The planted entry is still there and what it leads to is as it was.
std::string ChangeTo(Planted kind, const WString& name, const TempDir& targets) {
  const std::filesystem::path at = vexa::test::NativePath(name);
  const std::filesystem::path target = targets.Native(name.substr(name.rfind(W16('\\')) + 1));
  auto content = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  switch (kind) {
    case Planted::LinkToFile:
      if (!std::filesystem::is_symlink(at)) return "the link is gone";
      return content(target) == kTheirs ? "" : "the link's target was written";
    case Planted::DanglingLink:
      if (!std::filesystem::is_symlink(at)) return "the link is gone";
      return std::filesystem::exists(std::filesystem::symlink_status(target)) ? "the link's target was created" : "";
    case Planted::File:
      if (!std::filesystem::exists(at)) return "the file is gone";
      return content(at) == kTheirs ? "" : "the file was written";
  }
  return "unknown kind";
}

// Something planted under every name the factory's first try can produce: the factory moves
// on to a name of its own (or gives up), and nothing planted is opened, written or deleted.
TEST(TempFile, NamesTakenByOthersAreMovedPast) {
  for (const PlantedKind& planted : kPlantedKinds) {
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(planted.name) + ", " + kind.name);
      TempDir dir, targets;
      std::vector<WString> names;
      bool planting = true;
      while (planting && names.size() < 64) {
        WString name = dir.Path() + W16("\\VexaMPEG   0XXXXXXXXX");
        planting = _wmktemp_s(&name[0], name.size() + 1) == 0 &&
                   std::find(names.begin(), names.end(), name) == names.end();
        if (planting && !Plant(planted.kind, name, targets)) break;
        if (planting) names.push_back(name);
      }
      if (names.empty()) continue;  // this system makes no links
      std::unique_ptr<PFile> file(CreatePortableTempFile(dir.Path().c_str(), kind.flags));
      if (file != nullptr) {
        const WString path = file->GetPath();
        EXPECT_EQ(std::find(names.begin(), names.end(), path), names.end()) << ToUtf8(path);
        uint32_t written = 0;
        EXPECT_EQ(file->Write("mine", 4, &written), 0);
        EXPECT_EQ(file->Close(), 0);
        EXPECT_EQ(dir.ReadFile(path.substr(dir.Path().size() + 1)), "mine");
      }
      file.reset();
      for (const WString& name : names) EXPECT_EQ(ChangeTo(planted.kind, name, targets), "") << ToUtf8(name);
    }
  }
}

// A buffered temporary file makes its file at the first write; a name taken meanwhile is
// refused then, not opened or emptied, and left in place when the object goes.
TEST(TempFile, BufferedFileRefusesANameTakenBeforeItsFirstWrite) {
  for (const PlantedKind& planted : kPlantedKinds) {
    SCOPED_TRACE(planted.name);
    TempDir dir, targets;
    std::unique_ptr<PFile> file(CreatePortableTempFile(dir.Path().c_str(), 0));
    ASSERT_NE(file, nullptr);
    const WString name = file->GetPath();
    if (!Plant(planted.kind, name, targets)) continue;  // this system makes no links
    uint32_t written = 0;
    EXPECT_EQ(file->Write("mine", 4, &written), static_cast<int32_t>(ERROR_FILE_EXISTS));
    EXPECT_EQ(written, 0u);
    file.reset();
    EXPECT_EQ(ChangeTo(planted.kind, name, targets), "");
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
