#pragma once
// The built plug-in, loaded by file through its exports exactly as a host loads it. Each test
// loads it afresh and unloads it at its end.

#include <gtest/gtest.h>

#include <memory>

#include "tools/vexafs/host/PluginLibrary.h"

namespace vexa::test {

class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override { Reload(); }

  // Unloads the plug-in (this fixture holds the only reference) and loads it again.
  void Reload() {
    m_plugin.reset();
    m_plugin = std::make_unique<vexafs::host::PluginLibrary>();
    ASSERT_TRUE(m_plugin->Load(VEXA_TEST_PLUGIN_PATH)) << m_plugin->error();
  }

  vexafs::host::PluginLibrary& Plugin() { return *m_plugin; }

 private:
  std::unique_ptr<vexafs::host::PluginLibrary> m_plugin;
};

}  // namespace vexa::test
