/*
 * Turns a plug-in status code into words for messages: a switch picks a fixed phrase, and
 * DescribeStatus puts the number beside it, so that codes sharing "unknown status" can still be
 * told apart.
 */
#include "tools/vexafs/host/StatusMeaning.h"

namespace vexafs::host {

const char* StatusMeaning(FSStatus status) {
  switch (status) {
    case StatusOk: return "ok";
    case StatusEndOfFile: return "end of file";
    case StatusFailed: return "failed";
    case StatusNotFolder: return "not a folder";
    case StatusInvalidHandle: return "invalid handle";
    case StatusInvalidArgument: return "invalid argument";
    case StatusReadFailed: return "read failed";
    case StatusSharingViolation: return "sharing violation";
    default: return "unknown status";
  }
}

std::string DescribeStatus(FSStatus status) {
  return "status " + std::to_string(status) + " (" + StatusMeaning(status) + ")";
}

}  // namespace vexafs::host
