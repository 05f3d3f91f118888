#pragma once
// Names as people are shown them: a name may hold control characters (an escape sequence, a
// line break) that would steer the terminal or forge a line of output. They are written as
// `ls --quoting-style=escape` writes them: \n, \t, ... and \ooo (octal) for the other control
// characters (C0, DEL, C1) and for bytes that are not UTF-8. Machine-readable output (JSON)
// carries the names as they are instead.

#include <string>
#include <string_view>

namespace vexafs::output {

// The name or path with its control characters and non-UTF-8 bytes escaped, and its
// backslashes doubled, so that the shown text tells every name apart.
std::string Shown(std::string_view name);
// The same, appended to out (no string of its own per call).
void AppendShown(std::string& out, std::string_view name);

// A whole message (it may hold system paths with backslashes): only control characters and
// non-UTF-8 bytes escaped, so that nothing in it reaches the terminal raw.
std::string ShownMessage(std::string_view message);

}  // namespace vexafs::output
