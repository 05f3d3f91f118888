#include "tools/vexafs/output/StandardStreams.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include "tools/vexafs/disk/OsAccess.h"

namespace vexafs::output {

namespace {

constexpr size_t kOutputBlock = 64 * 1024;

// The length of the part of text that ends on a whole UTF-8 sequence: a console is given whole
// characters only, the rest waits for the next write. Bytes that cannot start or continue a
// sequence count as whole (the console shows them as a replacement character).
size_t WholeCharacters(std::string_view text) {
  size_t end = text.size();
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > back) end = text.size() - back;
    break;
  }
  return end;
}

class StandardStream {
 public:
  explicit StandardStream(int number) : m_number(number), m_terminal(os::StandardStreamIsTerminal(number)) {}

  // Appends; writes when the block is full, or (on a console) at each line end.
  bool Add(std::string_view text, bool now) {
    m_held.append(text.data(), text.size());
    if (now || m_held.size() >= kOutputBlock || (m_terminal && !text.empty() && text.back() == '\n')) return Flush();
    return m_ok;
  }

  bool Flush() {
    const size_t length = m_terminal ? WholeCharacters(m_held) : m_held.size();
    if (length > 0) {
      if (!os::WriteStandard(m_number, m_held.data(), length, m_terminal) && m_ok) {
        m_ok = false;
        m_error = os::LastWriteError();
      }
      m_held.erase(0, length);
    }
    return m_ok;
  }

  const std::string& error() const { return m_error; }

 private:
  int m_number;
  bool m_terminal;
  bool m_ok = true;
  std::string m_error;  // why the first write that failed failed
  std::string m_held;
};

struct Streams {
  std::mutex mutex;
  StandardStream output{1};
  StandardStream error{2};
};

void FlushAtExit();

Streams& TheStreams() {
  static Streams* streams = [] {
    Streams* made = new Streams;  // left alive for writes from static destructors
    std::atexit(FlushAtExit);
    return made;
  }();
  return *streams;
}

void FlushAtExit() { OutputWriteError(); }

}  // namespace

bool Write(Stream stream, std::string_view text) {
  Streams& streams = TheStreams();
  std::lock_guard<std::mutex> lock(streams.mutex);
  if (stream == Stream::Output) return streams.output.Add(text, false);
  streams.output.Flush();
  return streams.error.Add(text, true);
}

bool Print(Stream stream, const char* format, ...) {
  char small[512];
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  bool ok = false;
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    ok = Write(stream, std::string_view(small, static_cast<size_t>(length)));
  } else if (length >= 0) {
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&large[0], large.size(), format, again);
    large.pop_back();
    ok = Write(stream, large);
  }
  va_end(again);
  return ok;
}

std::string OutputWriteError() {
  Streams& streams = TheStreams();
  std::lock_guard<std::mutex> lock(streams.mutex);
  streams.output.Flush();
  return streams.output.error();
}

}  // namespace vexafs::output
