#include "tools/vexafs/output/JsonArrayOutput.h"

#include "tools/vexafs/output/StandardStreams.h"
#include "tools/vexafs/output/EntryFormat.h"

namespace vexafs::output {

void JsonArrayOutput::Add(const nlohmann::json& element) {
  const std::string dumped = JsonText(element);
  // The separator precedes an element, so none trails the last.
  m_text.assign(m_started ? ",\n " : "[\n ");
  m_started = true;
  for (const char c : dumped) {  // one level deeper: a space after each line break
    m_text += c;
    if (c == '\n') m_text += ' ';
  }
  Write(Stream::Output, m_text);
}

void JsonArrayOutput::Close() { Write(Stream::Output, m_started ? "\n]\n" : "[]\n"); }

}  // namespace vexafs::output
