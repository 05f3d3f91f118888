#pragma once
// Gives a host interface its extension list: the three extension operations of the
// interface plus RemoveExtension, which the collector adds after the destructor slot.

#include <cstddef>
#include <cstdint>
#include <vector>
#include "contract/VexaHostInterfaces.h"

template <class HostInterface, class ExtensionInterface, class ExtensionsType>
class CExtensionCollector : public HostInterface {
 public:
  CExtensionCollector() = default;
  CExtensionCollector(const CExtensionCollector&) = delete;
  CExtensionCollector& operator=(const CExtensionCollector&) = delete;

  int32_t GetExtensionCount() override { return static_cast<int32_t>(m_extensions.size()); }

  ExtensionInterface* GetExtension(int32_t index) override {
    if (index < 0 || index >= GetExtensionCount()) return nullptr;
    return m_extensions[static_cast<size_t>(index)];
  }

  // The first listed extension of the type; the count and elements are asked through the
  // object's own virtual operations on every pass.
  ExtensionInterface* FindExtension(ExtensionsType type) override {
    if (this->GetExtensionCount() == 0) return nullptr;
    ExtensionInterface* result = nullptr;
    int32_t index = 0;
    do {
      ExtensionInterface* extension = this->GetExtension(index);
      if (extension != nullptr &&
          static_cast<int32_t>(extension->GetExtensionType()) == static_cast<int32_t>(type))
        result = extension;
      ++index;
    } while (result == nullptr && index < this->GetExtensionCount());
    return result;
  }

  // Takes the first occurrence out of the list without destroying it.
  virtual void RemoveExtension(ExtensionInterface* extension) {
    for (auto it = m_extensions.begin(); it != m_extensions.end(); ++it) {
      if (*it == extension) {
        m_extensions.erase(it);
        return;
      }
    }
  }

 protected:
  // Destroys every extension still listed, in list order, through its own destructor slot.
  ~CExtensionCollector() {
    for (ExtensionInterface* extension : m_extensions) VexaDestroy(extension);
  }

  // The collector owns what it lists.
  void AddExtension(ExtensionInterface* extension) { m_extensions.push_back(extension); }

 private:
  std::vector<ExtensionInterface*> m_extensions;
};
