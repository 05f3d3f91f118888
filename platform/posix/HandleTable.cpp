#include "platform/posix/HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace vexa::posix {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>> objects;
  uintptr_t next = 0x100;  // handle values are multiples of 4, as Windows gives them
};

Table& TheTable() {
  // Destroyed at exit or unload, after everything that was built after the first handle.
  static Table table;
  return table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<HandleObject> object) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  const uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> LookupHandle(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<HandleObject> UnregisterHandle(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.objects.end()) return nullptr;
  std::shared_ptr<HandleObject> object = std::move(found->second);
  table.objects.erase(found);
  return object;
}

}  // namespace vexa::posix
