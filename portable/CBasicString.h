#pragma once
// The system's one string type: a growable buffer of 16-bit code units with an explicit
// length and capacity (capacity >= length + 2 always), plain value semantics, and growth to
// 2n + 2 when n characters must fit. Plus the C-string helpers it is built on.

#include <cstdint>
#include <cstring>
#include <new>
#include "platform/WideChar.h"

// ---- NUL-terminated wide C strings -------------------------------------------------------

// Characters before the first NUL; 0 for null.
template <class T>
inline int32_t WStrLen(const T* s) {
  if (s == nullptr) return 0;
  int32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Characters before the first NUL among the first count; count when there is none.
template <class T>
inline int32_t WStrNLen(const T* s, int32_t count) {
  if (s == nullptr || count <= 0) return 0;
  int32_t n = 0;
  while (n < count && s[n] != 0) ++n;
  return n;
}

// Three-way comparison in code-unit order, exactly -1, 0 or 1; count -1 = no limit.
// Null orders below every string.
template <class T>
inline int WStrNCmp(const T* a, const T* b, int32_t count) {
  if (a == nullptr && b == nullptr) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  int32_t i = 0;
  while (a[i] != 0 && b[i] != 0) {
    if (count != -1 && i >= count) return 0;
    const auto ca = static_cast<uint16_t>(a[i]);
    const auto cb = static_cast<uint16_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
  }
  if (count != -1 && i >= count) return 0;
  if (a[i] == 0 && b[i] == 0) return 0;
  return a[i] == 0 ? -1 : 1;
}

// Copies min(count, length of src) characters and a NUL (all for count -1), front to back,
// so dst may lie before src in the same buffer. Null src: returns null. Null dst: allocates
// a new array of length + 1 characters that the caller releases with delete[].
template <class T>
inline T* WStrNCopy(T* dst, const T* src, int32_t count) {
  if (src == nullptr) return nullptr;
  const int32_t length = WStrLen(src);
  const int32_t n = (count < 0 || count > length) ? length : count;
  if (dst == nullptr) dst = new T[static_cast<size_t>(length) + 1];
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = 0;
  return dst;
}

// Appends src with its NUL at the first NUL of dst.
template <class T>
inline T* WStrCat(T* dst, const T* src) {
  WStrNCopy(dst + WStrLen(dst), src, -1);
  return dst;
}

// ---- The string class ----------------------------------------------------------------

template <class T>
class CBasicStringT {
 public:
  CBasicStringT() { Prepare(0); }

  // count -1: the whole C string (null gives an empty string). Exactly count characters are
  // copied otherwise, NULs included.
  CBasicStringT(const T* text, int32_t count = -1) {
    if (count == -1) count = WStrLen(text);
    if (count < 0 || text == nullptr) count = 0;
    Prepare(count);
    if (count > 0) std::memcpy(m_buffer, text, static_cast<size_t>(count) * sizeof(T));
    m_length = count;
    ZeroTail();
  }

  CBasicStringT(const CBasicStringT& other) {
    Prepare(other.m_length);
    m_length = other.m_length;
    std::memcpy(m_buffer, other.m_buffer, static_cast<size_t>(m_length) * sizeof(T));
    ZeroTail();
  }

  CBasicStringT& operator=(const CBasicStringT& other) { return Assign(other); }

  virtual ~CBasicStringT() { delete[] m_buffer; }

  const T* GetString() const { return m_buffer; }
  T* GetBuffer() { return m_buffer; }
  int32_t GetCharCount() const { return m_length; }
  int32_t GetCapacity() const { return m_capacity; }

  // Length = C-string length of the buffer, never beyond the capacity: a buffer whose
  // caller overwrote every NUL is cut so that the invariant holds again.
  void UpdateLength() {
    m_length = WStrNLen(m_buffer, m_capacity - 1);
    if (m_length > m_capacity - 2) m_length = m_capacity - 2;
    m_buffer[m_length] = 0;
  }

  // Makes capacity >= count + 2, growing to 2 * count + 2; content and length unchanged.
  // A size that does not fit in 32 bits raises std::bad_alloc; a failed growth changes
  // nothing.
  void Reserve(int32_t count) {
    if (static_cast<int64_t>(m_capacity) >= static_cast<int64_t>(count) + 2) return;
    const int32_t newCapacity = GrownCapacity(count);
    T* grown = new T[static_cast<size_t>(newCapacity)];
    std::memcpy(grown, m_buffer, static_cast<size_t>(m_capacity) * sizeof(T));
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity = static_cast<int32_t>(newCapacity);
  }

  CBasicStringT& Assign(const CBasicStringT& other) {
    if (&other == this) return *this;
    Reserve(other.m_length);
    std::memcpy(m_buffer, other.m_buffer, static_cast<size_t>(other.m_length) * sizeof(T));
    m_length = other.m_length;
    ZeroTail();
    return *this;
  }

  // A null text changes nothing; text may be a suffix of this string's own content.
  CBasicStringT& Assign(const T* text) {
    if (text == nullptr) return *this;
    Reserve(WStrLen(text));
    WStrNCopy(m_buffer, text, -1);
    m_length = WStrLen(m_buffer);
    return *this;
  }

  // Exactly count characters of text (count >= 0, no NUL among them), as a counted name
  // gives them: one copy, no search for the end. text must not lie in this string's buffer.
  CBasicStringT& Assign(const T* text, int32_t count) {
    Reserve(count);
    if (count > 0) std::memcpy(m_buffer, text, static_cast<size_t>(count) * sizeof(T));
    m_buffer[count] = 0;
    m_length = count;
    return *this;
  }

  // text may be this string's own buffer; null appends nothing.
  CBasicStringT& Append(const T* text) {
    if (text == nullptr) return *this;
    const CBasicStringT copy(text);
    Reserve(m_length + copy.m_length);
    WStrCat(m_buffer, copy.m_buffer);
    m_length = WStrLen(m_buffer);
    return *this;
  }

  CBasicStringT& AppendChar(T ch) {
    Reserve(m_length + 2);
    m_buffer[m_length] = ch;
    m_buffer[m_length + 1] = 0;
    m_buffer[m_length + 2] = 0;
    m_length = WStrLen(m_buffer);
    return *this;
  }

  // Replaces the character at index inside the content (storing NUL cuts the string) and
  // returns the new length. An index outside the content changes nothing.
  int32_t SetAt(int32_t index, T ch) {
    if (index < 0 || index >= m_length) return m_length;
    m_buffer[index] = ch;
    m_length = WStrLen(m_buffer);
    return m_length;
  }

  // Room for count characters and a NUL; the caller fills it and calls UpdateLength.
  T* GetWriteBuffer(int32_t count) {
    if (count < 0) count = 0;
    Reserve(count);
    m_buffer[count] = 0;
    m_length = count;
    return m_buffer;
  }

  // The first count characters; the whole string for a count above the length.
  CBasicStringT Left(int32_t count) const {
    if (count <= 0) return CBasicStringT();
    if (count > m_length) count = m_length;
    return CBasicStringT(m_buffer, count);
  }

  // The last count characters; the whole string for a count above the length.
  CBasicStringT Right(int32_t count) const {
    if (count <= 0) return CBasicStringT();
    if (count > m_length) count = m_length;
    return CBasicStringT(m_buffer + (m_length - count));
  }

  // The smallest index >= start holding ch, or -1.
  int32_t Find(T ch, int32_t start) const {
    if (start < 0) start = 0;
    for (int32_t i = start; i < m_length; ++i)
      if (m_buffer[i] == ch) return i;
    return -1;
  }

  // The position of the first character of set (in set order) that occurs at all, or -1.
  int32_t FindOneOf(const T* set) const {
    if (set == nullptr) return -1;
    for (int32_t i = 0; set[i] != 0; ++i) {
      const int32_t found = Find(set[i], 0);
      if (found != -1) return found;
    }
    return -1;
  }

 private:
  static constexpr int32_t kInitialCapacity = 6;

  // 2 * count + 2; a size that does not fit in 32 bits raises std::bad_alloc.
  static int32_t GrownCapacity(int32_t count) {
    const int64_t capacity = 2 * static_cast<int64_t>(count) + 2;
    const int64_t bytes = capacity * static_cast<int64_t>(sizeof(T));
    if (capacity > INT32_MAX || bytes > static_cast<int64_t>(UINT32_MAX)) throw std::bad_alloc();
    return static_cast<int32_t>(capacity);
  }

  // An empty string that count characters will fit in, with the capacity that the initial
  // one and then Reserve(count) would give, in one allocation.
  void Prepare(int32_t count) {
    const int32_t capacity = count + 2 <= kInitialCapacity ? kInitialCapacity : GrownCapacity(count);
    m_buffer = new T[static_cast<size_t>(capacity)];
    m_buffer[0] = 0;
    m_buffer[1] = 0;
    m_capacity = capacity;
    m_length = 0;
  }

  void ZeroTail() {
    for (int32_t i = m_length; i < m_capacity; ++i) m_buffer[i] = 0;
  }

  T* m_buffer = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
};

typedef CBasicStringT<wchar16> CBasicString;

// left followed by right's C-string content.
inline CBasicString Concat(const wchar16* left, const CBasicString& right) {
  CBasicString result(left);
  result.Append(right.GetString());
  return result;
}

// Formats by the C runtime's wide printf rules into a 16384-character work buffer (at most
// 16383 characters; longer output is cut), copies it into out and returns out's length.
int32_t FormatString(CBasicString& out, const wchar16* format, ...);
