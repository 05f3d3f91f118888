#pragma once
// A medium extension of a given type that writes its id to a shared log when destroyed, so
// that tests can see who destroys which extension, how often and in which order.

#include <vector>

#include "contract/VexaHostInterfaces.h"

namespace vexa::test {

class RecordingExtension : public IVexaFileSystemMediumExtension {
 public:
  RecordingExtension(int32_t type, int id, std::vector<int>* log)
      : m_type(type), m_id(id), m_log(log) {}
  ~RecordingExtension() { m_log->push_back(m_id); }
  VexaFSExtensionsType GetExtensionType() override {
    return static_cast<VexaFSExtensionsType>(m_type);
  }
  VEXA_DESTROY_SLOT(RecordingExtension)

 private:
  int32_t m_type;
  int m_id;
  std::vector<int>* m_log;
};

}  // namespace vexa::test
