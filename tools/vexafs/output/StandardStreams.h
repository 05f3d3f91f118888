#pragma once
// Every line the tool writes goes through here (listings, tree, messages, notes, progress,
// file contents), so that it reaches the user as one text whatever the stream is: a console
// gets whole characters (in the Windows build UTF-16 through the console's own call, whatever
// its code page), a file, pipe or device the UTF-8 bytes in large writes. Standard output is
// held in a buffer and written in blocks (on a console line by line); standard error is
// written at once, after what standard output holds, so the two keep their order. Safe to
// call from several threads.

#include <string>
#include <string_view>

namespace vexafs::output {

enum class Stream { Output, Error };

// False when the stream cannot be written (a closed pipe, a full disk).
bool Write(Stream stream, std::string_view text);
// printf-style text onto Write.
bool Print(Stream stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Writes what standard output holds (also run at exit); then why a write to it failed ("No
// space left on device"), empty when every write reached it.
std::string OutputWriteError();

}  // namespace vexafs::output
