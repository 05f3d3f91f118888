#pragma once
// One careless-host walk of a fuzz input against a medium driver (see HostWalk.cpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include "contract/VexaHostInterfaces.h"

using WalkText = std::basic_string<wchar16>;

// The tree the walks run on, in the spellings a host may give SetFolder.
struct WalkFixture {
  WalkText win32Tree;     // "Z:\...\tree"
  WalkText posixTree;     // "/.../tree" (the native layer takes it; Windows reads it on the current drive)
  WalkText relativeTree;  // the tree relative to the working directory
  // True when a mounted root (from SetFolder with path) lies inside the fixture: a mount of a
  // folder outside it (the system's root, say) would walk and read whatever the machine holds,
  // so the walk then mounts the tree instead.
  std::function<bool(IVexaFileSystemEntry* root, const WalkText& path)> inside;
};

// Walks one input; the driver is the walk's, destroyed at its end. Aborts when the plug-in
// breaks a promise of the host interfaces.
void WalkOnce(IVexaMediumDriver* driver, const WalkFixture& fixture, const uint8_t* data, size_t size);
