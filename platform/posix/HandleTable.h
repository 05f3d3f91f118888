#pragma once
// The layer's handles: every HANDLE it gives out names one object in a process-wide table,
// so that a stale, foreign or forged handle is recognised (ERROR_INVALID_HANDLE) instead of
// being followed.
#include <memory>

#include "platform/posix/Win32Types.h"

namespace vexa::posix {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

HANDLE RegisterHandle(std::shared_ptr<HandleObject> object);
// The object of a handle, or null when the handle is not one of ours.
std::shared_ptr<HandleObject> LookupHandle(HANDLE handle);
// Removes a handle from the table and returns its object (null when there was none).
std::shared_ptr<HandleObject> UnregisterHandle(HANDLE handle);

// The object of a handle when it is of type T, else null.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace vexa::posix
