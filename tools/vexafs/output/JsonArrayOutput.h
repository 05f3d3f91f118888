#pragma once
// A JSON array written to standard output one element at a time, so that no command holds
// all its elements; laid out exactly as nlohmann::json's dump(1) lays out a whole array.

#include <nlohmann/json.hpp>
#include <string>

namespace vexafs::output {

class JsonArrayOutput {
 public:
  void Add(const nlohmann::json& element);
  // Ends the array ("[]" when nothing was added).
  void Close();

 private:
  bool m_started = false;
  std::string m_text;
};

}  // namespace vexafs::output
