// Putting a path together from parts, as entries and directory searches build their paths.
// The parts are read twice, once to measure the result and once to write it into a buffer
// of that size, so that a path costs one allocation, its result's.
#include "portable/PathHelpers.h"

#include <cstdarg>
#include <memory>

namespace {

bool HasDrivePrefix(const wchar16* text) { return text[0] != 0 && IsDriveLetter(text) && IsDriveColon(text + 1); }

// Where the pieces of the result go: counted only, or written as well.
class PathPieces {
 public:
  explicit PathPieces(wchar16* out) : m_out(out) {}
  void Add(const wchar16* text, int32_t length) {
    if (m_out != nullptr)
      for (int32_t i = 0; i < length; ++i) m_out[m_length + i] = text[i];
    m_length += length;
  }
  void AddSeparator() { Add(W16("\\"), 1); }
  int32_t Length() const { return m_length; }

 private:
  wchar16* m_out;
  int32_t m_length = 0;
};

// The first part may carry a drive or make the result rooted; text and length are left on the
// rest of the part that is still to be joined.
void ApplyFirstPartRules(const wchar16*& text, int32_t& length, bool rooted, PathPieces& pieces) {
  if (length < 2) return;
  if (HasDrivePrefix(text)) {
    if (length == 2) {
      pieces.Add(text, 2);
      if (rooted) pieces.AddSeparator();
      length = 0;
    } else if (!IsPathSeparator(text + 2) && rooted) {
      pieces.Add(text, 2);
      pieces.AddSeparator();
      text += 2;
      length -= 2;
    }
    return;
  }
  if (IsPathSeparator(text) || rooted) pieces.AddSeparator();
}

// Each part without one leading and one trailing separator, and a separator after it. A part
// that was a lone separator still ends in one of its own: an inner "\\" doubles it.
void JoinParts(bool rooted, int32_t count, va_list parts, PathPieces& pieces) {
  for (int32_t i = 0; i < count; ++i) {
    const wchar16* text = va_arg(parts, const wchar16*);
    int32_t length = WStrLen(text);
    if (i == 0) ApplyFirstPartRules(text, length, rooted, pieces);
    if (length == 0) continue;
    if (IsPathSeparator(text)) {
      ++text;
      --length;
    }
    if (length > 0 && IsPathSeparator(text + length - 1)) --length;
    pieces.Add(text, length);
    pieces.AddSeparator();
  }
}

}  // namespace

CBasicString ComposePath(int32_t rooted, int32_t count, ...) {
  va_list parts;
  va_start(parts, count);
  va_list again;
  va_copy(again, parts);
  PathPieces measured(nullptr);
  JoinParts(rooted != 0, count, parts, measured);
  va_end(parts);
  // Most paths fit on the stack; the rest take a buffer of their size for the join.
  constexpr int32_t kLocalChars = 512;
  wchar16 local[kLocalChars];
  std::unique_ptr<wchar16[]> large;
  wchar16* out = local;
  if (measured.Length() > kLocalChars) {
    large.reset(new wchar16[static_cast<size_t>(measured.Length())]);
    out = large.get();
  }
  PathPieces written(out);
  JoinParts(rooted != 0, count, again, written);
  va_end(again);
  int32_t length = written.Length();
  if (length > 0 && IsPathSeparator(out + length - 1)) --length;
  // A bare drive is completed to its root.
  const bool bareDrive = rooted != 0 && length == 2 && HasDrivePrefix(out);
  CBasicString result(out, length);
  if (bareDrive) result.AppendChar(W16('\\'));
  return result;
}
