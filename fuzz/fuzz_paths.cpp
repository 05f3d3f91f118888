// The path functions on arbitrary UTF-16 input: up to three parts separated by U+FFFF in the
// input. Checks that the component walk agrees with the count, that every pointer stays inside
// the path, and that no function reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "portable/CBasicString.h"
#include "portable/PathHelpers.h"

namespace {

std::vector<std::vector<wchar16>> SplitParts(const uint8_t* data, size_t size) {
  std::vector<std::vector<wchar16>> parts(1);
  // A third separator adds a fourth, empty part and ends the loop; the caller reads only the first
  // three. An odd last byte is dropped.
  for (size_t i = 0; i + 1 < size && parts.size() <= 3; i += 2) {
    const auto c = static_cast<wchar16>(data[i] | (data[i + 1] << 8));
    if (c == 0xFFFF) {
      parts.emplace_back();
      continue;
    }
    // A NUL inside a part would end the string early, so it becomes a path separator instead.
    parts.back().push_back(c == 0 ? static_cast<wchar16>('\\') : c);
  }
  for (auto& part : parts) part.push_back(0);
  return parts;
}

void CheckComponents(const wchar16* path) {
  const int32_t length = WStrLen(path);
  const int32_t count = CountPathComponents(path);
  if (count < 0 || count > length) abort();
  // The range runs one past the count to probe behind the end: with two components, n = 2 and n =
  // 3 must both give null.
  for (int32_t n = 0; n <= count + 1; ++n) {
    const wchar16* p = SkipPathComponents(path, n);
    // For a non-empty path n = 0 must give a pointer even when the count is 0.
    if ((n < count || (n == 0)) && p == nullptr && length > 0) abort();
    if (n >= count && n > 0 && p != nullptr) abort();
    if (p != nullptr && (p < path || p > path + length)) abort();
    const CBasicString component = GetPathComponent(path, n);
    const CBasicString tail = GetPathTail(path, n);
    if (component.GetCharCount() > length + 1 || tail.GetCharCount() > length) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  auto parts = SplitParts(data, size);
  const wchar16* first = parts[0].data();
  CheckComponents(first);
  const CBasicString stripped = StripTrailingSeparators(first);
  if (stripped.GetCharCount() > WStrLen(first)) abort();
  const CBasicString completed = CompleteDriveRoot(first);
  // The results are dropped: these calls matter only for the memory errors they may cause, with a
  // negative level included.
  for (int32_t levels = -1; levels <= 3; ++levels) (void)GetParentPath(first, levels);
  const CBasicString full = GetFullPath(first);
  CheckComponents(full.GetString());
  // Missing parts are passed as null, so ComposePath also meets null arguments within its count.
  const wchar16* second = parts.size() > 1 ? parts[1].data() : nullptr;
  const wchar16* third = parts.size() > 2 ? parts[2].data() : nullptr;
  for (int32_t rooted = 0; rooted <= 1; ++rooted) {
    (void)ComposePath(rooted, 0);
    (void)ComposePath(rooted, 1, first);
    (void)ComposePath(rooted, 2, first, second);
    const CBasicString joined = ComposePath(rooted, 3, first, second, third);
    CheckComponents(joined.GetString());
  }
  return 0;
}
