// Drives CBasicString with a byte script: each step is an opcode byte and its operands.
// Every operation must keep the invariants (NUL at the length, capacity >= length + 2) and
// never touch memory outside the buffer (AddressSanitizer checks the latter).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "portable/CBasicString.h"

namespace {

struct Script {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  wchar16 Char() {
    const uint16_t lo = Byte();
    return static_cast<wchar16>(lo | (Byte() << 8));
  }
  int32_t Small() { return static_cast<int32_t>(Byte() % 40) - 4; }
  // A NUL-terminated text of up to 15 characters taken from the script.
  void Text(wchar16 (&out)[16]) {
    const int n = Byte() % 16;
    for (int i = 0; i < n; ++i) {
      out[i] = Char();
      if (out[i] == 0) out[i] = u'x';
    }
    out[n] = 0;
  }
};

void Check(const CBasicString& s) {
  if (s.GetCapacity() < s.GetCharCount() + 2) abort();
  if (s.GetString()[s.GetCharCount()] != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Script script{data, size};
  CBasicString s;
  CBasicString other(W16("seed"));
  wchar16 text[16];
  while (!script.Done()) {
    switch (script.Byte() % 16) {
      case 0: script.Text(text); s.Assign(text); break;
      case 1: script.Text(text); s.Append(text); break;
      case 2: s.AppendChar(script.Char()); break;
      case 3: s.SetAt(script.Small(), script.Char()); break;
      case 4: s.Reserve(script.Small()); break;
      case 5: other = s.Left(script.Small()); Check(other); break;
      case 6: other = s.Right(script.Small()); Check(other); break;
      case 7: (void)s.Find(script.Char(), script.Small()); break;
      case 8: script.Text(text); (void)s.FindOneOf(text); break;
      case 9: s.Append(s.GetString()); break;
      case 10: if (s.GetCharCount() > 0) s.Assign(s.GetString() + script.Byte() % s.GetCharCount()); break;
      case 11: { const int32_t n = script.Small(); wchar16* b = s.GetWriteBuffer(n);
                 if (n > 0) b[0] = u'w'; s.UpdateLength(); break; }
      case 12: { CBasicString copy(s); Check(copy); s = other; other = copy; break; }
      case 13: { CBasicString counted(s.GetString(), s.GetCharCount()); Check(counted); break; }
      case 14: script.Text(text); (void)WStrNCmp(s.GetString(), text, script.Small()); break;
      default: other = Concat(s.GetString(), other); Check(other); break;
    }
    Check(s);
    if (s.GetCharCount() > 4096) s.Assign(W16(""));
  }
  return 0;
}
