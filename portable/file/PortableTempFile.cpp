#include "portable/file/PortableTempFile.h"

#include "platform/Win32.h"
#include "portable/CBasicString.h"
#include "portable/file/CPortableWinPTmpPFile.h"
#include "portable/file/CTmpUnBufWinPFile.h"

namespace {
constexpr int32_t kNameTries = 10000;
constexpr int32_t kOutOfMemory = 8;
constexpr const wchar16* kNameTemplate = W16("%sVexaMPEG%4dXXXXXXXXX");
}  // namespace

PFile* CreatePortableTempFile(const wchar16* folder, uint32_t flags) {
  CBasicString prefix(folder);
  if (prefix.GetCharCount() > 0 && prefix.GetString()[prefix.GetCharCount() - 1] != W16('\\'))
    prefix.AppendChar(W16('\\'));
  for (int32_t i = 0; i < kNameTries; ++i) {
    CBasicString name;
    FormatString(name, kNameTemplate, prefix.GetString(), i);
    // Completes the trailing placeholders to a name that does not exist yet. When every
    // completion is taken, this counter's names are used up. The name can still be taken
    // before the file is made, so the file objects create it exclusively.
    if (_wmktemp_s(name.GetBuffer(), static_cast<size_t>(name.GetCapacity())) != 0) continue;
    PFile* file = nullptr;
    if (flags & PFILE_TEMP_UNBUFFERED)
      file = new CTmpUnBufWinPFile(name.GetString(), PFILE_OPEN_WRITE, 0, nullptr);
    else
      file = new CPortableWinPTmpPFile(name.GetString(), PFILE_OPEN_WRITE, nullptr);
    const int32_t error = file->GetError();
    if (error == 0) return file;
    delete file;
    if (error == kOutOfMemory) return nullptr;
  }
  return nullptr;
}
