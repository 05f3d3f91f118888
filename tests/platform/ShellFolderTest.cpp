// The shell's documents folder through the allocator and item-list functions.
#include <gtest/gtest.h>
#include "platform/Win32.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

using vexa::test::ToUtf8;
using vexa::test::WString;

// The documents folder as the runtime asks for it; empty when any step fails.
WString DocumentsFolder() {
  IMalloc* allocator = nullptr;
  EXPECT_EQ(SHGetMalloc(&allocator), S_OK);
  LPITEMIDLIST list = nullptr;
  WString result;
  if (SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &list) == S_OK) {
    WCHAR path[MAX_PATH];
    // The array is copied into the result, so the text outlives both it and the item list.
    if (SHGetPathFromIDListW(list, path)) result = path;
  }
  // The list belongs to the caller and goes back through the shell's allocator, also when the path
  // conversion failed. This has to happen before the allocator itself is released.
  if (list != nullptr) allocator->Free(list);
  allocator->Release();
  return result;
}

TEST(SpecialFolder, DocumentsIsAnExistingFolder) {
  const WString folder = DocumentsFolder();
  ASSERT_FALSE(folder.empty());
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << ToUtf8(folder);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(SpecialFolder, RefusesUnknownFoldersAndMissingArguments) {
  // Starts with a non-null value so that the null check after the call proves that a failing call
  // clears the output.
  LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(&list);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x7777, &list), E_INVALIDARG);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, nullptr), E_INVALIDARG);
  WCHAR path[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
}

#if !defined(_WIN32)
TEST(SpecialFolderNative, DocumentsFolderOfHome) {
  vexa::test::TempDir home;
  // Declared after the folder and so destroyed first: HOME has its old value again before the
  // temporary folder object goes away.
  vexa::test::ScopedEnvironment homeVariable("HOME", home.Native().c_str());
  // With no Documents folder in it, HOME itself is the answer. The second call, after the folder
  // is made, must give the new path, so the result may not be remembered between calls.
  EXPECT_EQ(DocumentsFolder(), home.Path());
  home.MakeDir(W16("Documents"));
  EXPECT_EQ(DocumentsFolder(), home.Join(W16("Documents")));
}

TEST(SpecialFolderNative, ForeignItemListsAreRefused) {
  // Holds a plausible path but was not handed out by the shell's allocator. It must be refused for
  // where it came from, whatever its content looks like.
  WCHAR fake[] = W16("Z:\\etc");
  WCHAR path[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(fake), path));
  IMalloc* allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
  EXPECT_EQ(allocator->DidAlloc(fake), 0);
  allocator->Free(fake);  // ignored, not freed
  allocator->Release();
}
#endif

}  // namespace
