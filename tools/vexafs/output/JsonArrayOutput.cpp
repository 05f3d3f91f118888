#include "tools/vexafs/output/JsonArrayOutput.h"

#include <cstdio>
#include "tools/vexafs/output/EntryFormat.h"

namespace vexa::host {

void JsonArrayOutput::Add(const nlohmann::json& element) {
  const std::string dumped = JsonText(element);
  m_text.assign(m_started ? ",\n " : "[\n ");
  m_started = true;
  for (const char c : dumped) {  // one level deeper: a space after each line break
    m_text += c;
    if (c == '\n') m_text += ' ';
  }
  std::fwrite(m_text.data(), 1, m_text.size(), stdout);
}

void JsonArrayOutput::Close() { std::fputs(m_started ? "\n]\n" : "[]\n", stdout); }

}  // namespace vexa::host
