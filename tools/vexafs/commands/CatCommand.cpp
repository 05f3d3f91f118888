// cat: one file's content through a plug-in file handle, to standard output.
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/host/FileContent.h"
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
  FSStatus status = StatusOk;
  host::OwnedHandle handle = host::OpenThroughPlugin(target.entry, status);
  if (!handle) {
    PrintError(folder + ": " + path + ": cannot open through the plug-in: " + host::DescribeStatus(status));
    return 1;
  }
  host::ChunkBuffer buffer;
  for (;;) {
    const int64_t n = host::ReadFull(handle.get(), buffer.data(), buffer.size(), status);
    if (n < 0) {
      PrintError(folder + ": " + path + ": read through the plug-in failed: " + host::DescribeStatus(status));
      return 1;
    }
    if (n == 0) break;
    // A write that fails stops the copy; the failure is reported once the command ends.
    if (!output::Write(output::Stream::Output, std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n))))
      return 1;
  }
  return 0;
}

}  // namespace vexafs::commands
