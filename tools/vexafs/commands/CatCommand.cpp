// cat: one file's content through a plug-in file handle, to standard output. What was written
// cannot be taken back, so a file that changed on disk while it was read, or that the plug-in
// delivered short or long of its listed size, is reported after it (status 1), as extract
// reports it.
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/host/FileContent.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/output/StandardStreams.h"

namespace vexafs::commands {

int RunCat(const CommonOptions& options, const std::string& folder, const std::string& path) {
  host::HostSession session;
  host::FoundEntry target;
  if (!OpenEntry(options, folder, path, session, target)) return 1;
  if (target.info.isFolder) {
    PrintError(folder + ": " + path + ": is a folder");
    return 1;
  }
  const std::string diskPath = os::Join(os::AbsolutePath(folder), target.info.path);
  const std::optional<os::FileStamp> before = os::StampOf(diskPath);
  FSStatus status = StatusOk;
  host::OwnedHandle handle = host::OpenThroughPlugin(target.entry, status);
  if (!handle) {
    PrintError(folder + ": " + path + ": cannot open through the plug-in: " + host::DescribeStatus(status));
    return 1;
  }
  host::ChunkBuffer buffer;
  uint64_t delivered = 0;
  for (;;) {
    const int64_t n = host::ReadFull(handle.get(), buffer.data(), buffer.size(), status);
    if (n < 0) {
      PrintError(folder + ": " + path + ": read through the plug-in failed: " + host::DescribeStatus(status));
      return 1;
    }
    if (n == 0) break;
    delivered += static_cast<uint64_t>(n);
    // A write that fails stops the copy; the failure is reported once the command ends.
    if (!output::Write(output::Stream::Output, std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n))))
      return 1;
  }
  const std::optional<os::FileStamp> after = before ? os::StampOf(diskPath) : std::nullopt;
  if (before && (!after || !os::SameContentStamp(*before, *after))) {
    PrintError(folder + ": " + path + ": changed while read; what was written may be part old, part new");
    return 1;
  }
  if (delivered != target.info.size) {
    PrintError(folder + ": " + path + ": the plug-in delivered " + std::to_string(delivered) + " of " +
               std::to_string(target.info.size) + " bytes");
    return 1;
  }
  return 0;
}

}  // namespace vexafs::commands
