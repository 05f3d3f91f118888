// Putting a path together from parts, as entries and directory searches build their paths.
#include "portable/PathHelpers.h"

#include <cstdarg>

namespace {

bool HasDrivePrefix(const wchar16* text) { return text[0] != 0 && IsDriveLetter(text) && IsDriveColon(text + 1); }

// Drops the final character when it is a separator (one only).
void DropFinalSeparator(CBasicString& text) {
  const int32_t length = text.GetCharCount();
  if (length > 0 && IsPathSeparator(text.GetString() + length - 1)) text.SetAt(length - 1, 0);
}

// The first part may carry a drive or make the result rooted; returns the rest of the part
// that is still to be joined.
CBasicString ApplyFirstPartRules(const CBasicString& part, bool rooted, CBasicString& accumulator) {
  const wchar16* text = part.GetString();
  if (part.GetCharCount() < 2) return part;
  if (HasDrivePrefix(text)) {
    if (part.GetCharCount() == 2) {
      accumulator.Append(text);
      if (rooted) accumulator.AppendChar(W16('\\'));
      return CBasicString();
    }
    if (!IsPathSeparator(text + 2) && rooted) {
      accumulator.Append(part.Left(2).GetString());
      accumulator.AppendChar(W16('\\'));
      return CBasicString(text + 2);
    }
    return part;
  }
  if (IsPathSeparator(text) || rooted) accumulator.Assign(W16("\\"));
  return part;
}

}  // namespace

CBasicString ComposePath(int32_t rooted, int32_t count, ...) {
  CBasicString accumulator;
  va_list parts;
  va_start(parts, count);
  for (int32_t i = 0; i < count; ++i) {
    CBasicString part(va_arg(parts, const wchar16*));
    if (i == 0) part = ApplyFirstPartRules(part, rooted != 0, accumulator);
    if (part.GetCharCount() == 0) continue;
    if (IsPathSeparator(part.GetString())) part = CBasicString(part.GetString() + 1);
    DropFinalSeparator(part);
    // A part that was a lone separator still ends in one of its own: an inner "\\" doubles it.
    accumulator.Append(part.GetString());
    accumulator.AppendChar(W16('\\'));
  }
  va_end(parts);
  DropFinalSeparator(accumulator);
  if (rooted != 0) accumulator = CompleteDriveRoot(accumulator.GetString());
  return accumulator;
}
