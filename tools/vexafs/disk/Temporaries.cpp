/*
 * Holds one mutex-guarded, process-wide collection of paths: writers add a path once its file
 * exists and take it out after the rename or unlink, so whatever remains can be unlinked when the
 * process is ended early.
 */
#include "tools/vexafs/disk/Temporaries.h"

#include <mutex>
#include <set>
#include "tools/vexafs/disk/OsAccess.h"

namespace vexafs::os {

namespace {

struct Registry {
  std::mutex mutex;
  std::multiset<std::string> paths;
};

// Never destroyed: an interruption may be answered while the process runs its exit handlers.
Registry& Temporaries() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void RememberTemporary(const std::string& path) {
  Registry& registry = Temporaries();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.paths.insert(path);
}

void ForgetTemporary(const std::string& path) {
  Registry& registry = Temporaries();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Erasing by iterator drops a single entry, where erasing by value would drop all equal ones: a
  // path remembered twice must be forgotten twice.
  const auto found = registry.paths.find(path);
  if (found != registry.paths.end()) registry.paths.erase(found);
}

bool RemoveTemporaries() {
  Registry& registry = Temporaries();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const std::string& path : registry.paths) RemoveFile(path);
  const bool any = !registry.paths.empty();
  registry.paths.clear();
  return any;
}

}  // namespace vexafs::os
