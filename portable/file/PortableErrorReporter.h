#pragma once
// The process-wide receiver of the file layer's failed system calls. Null unless a caller
// installs one; the layer never owns or deletes it.

#include <cstdint>
#include "platform/WideChar.h"

class IPortableErrorReporter {
 public:
  virtual ~IPortableErrorReporter() {}
  // module: the reporting source module; line: the fixed number of the failure site;
  // code: the error code; text: the file's path (or a message at one site).
  virtual void ReportError(const wchar16* module, int32_t line, int32_t code, const wchar16* text) = 0;
};

// Null switches reports off. Affects only file objects created afterwards.
void SetPortableErrorReporter(IPortableErrorReporter* reporter);
IPortableErrorReporter* GetPortableErrorReporter();
