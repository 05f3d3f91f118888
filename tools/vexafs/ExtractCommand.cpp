// extract: the whole tree copied through the plug-in into a destination folder, as a host
// puts it on a disc, with the modification times of the entries.
#include <vector>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/FileContent.h"
#include "tools/vexafs/Interruption.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/Progress.h"
#include "tools/vexafs/StatusText.h"

namespace vexa::host {

namespace {

class Extractor {
 public:
  Extractor(const std::string& destination, Progress& progress)
      : m_destination(destination), m_progress(progress), m_buffer(kChunkSize) {}

  // Copies a folder node's children below target; false when interrupted.
  bool CopyFolder(const EntryNode& folder, const std::string& target) {
    for (const EntryNode& child : folder.children) {
      if (Interrupted()) return false;
      const std::string path = os::Join(m_destination, child.info.path);
      if (child.info.isFolder) {
        std::string error;
        if (!os::MakeFolder(path, error)) {
          Fail(error);
          continue;
        }
        if (!CopyFolder(child, path)) return false;
      } else if (!CopyFile(child, path)) {
        return false;
      }
    }
    SetTime(folder, target);
    return true;
  }

  bool failed() const { return m_failed; }

 private:
  void Fail(const std::string& message) {
    PrintError(message);
    m_failed = true;
  }

  bool ModifiedSeconds(const EntryNode& node, int64_t& seconds) {
    if (node.info.modified.status != StatusOk) {
      Fail(node.info.path + ": no modification time from the plug-in: " +
           DescribeStatus(node.info.modified.status));
      return false;
    }
    if (!ToUnixSeconds(node.info.modified.value, seconds)) {
      Fail(node.info.path + ": modification time " + FormatTime(node.info.modified.value) +
           " cannot be represented");
      return false;
    }
    return true;
  }

  void SetTime(const EntryNode& folder, const std::string& target) {
    int64_t seconds = 0;
    std::string error;
    if (ModifiedSeconds(folder, seconds) && !os::SetModificationTime(target, seconds, error)) Fail(error);
  }

  // False only when interrupted; other failures are reported and the copy goes on.
  bool CopyFile(const EntryNode& node, const std::string& target) {
    FSStatus status = StatusOk;
    OwnedHandle handle = OpenThroughPlugin(node.entry, status);
    if (!handle) {
      Fail(node.info.path + ": cannot open through the plug-in: " + DescribeStatus(status));
      return true;
    }
    os::OutputFile output;
    std::string error;
    if (!output.Create(target, error)) {
      Fail(error);
      return true;
    }
    for (;;) {
      if (Interrupted()) return false;
      const int64_t n = ReadFull(handle.get(), m_buffer.data(), m_buffer.size(), status);
      if (n < 0) {
        Fail(node.info.path + ": read through the plug-in failed: " + DescribeStatus(status));
        return true;
      }
      if (n == 0) break;
      if (!output.Write(m_buffer.data(), static_cast<size_t>(n), error)) {
        Fail(error);
        return true;
      }
      m_progress.AddBytes(static_cast<uint64_t>(n));
    }
    int64_t seconds = 0;
    if (!ModifiedSeconds(node, seconds)) return true;
    if (!output.Commit(seconds, error)) {
      Fail(error);
      return true;
    }
    m_progress.FileDone(node.info.path);
    return true;
  }

  std::string m_destination;
  Progress& m_progress;
  std::vector<char> m_buffer;
  bool m_failed = false;
};

void Totals(const EntryNode& node, uint64_t& bytes, uint64_t& files) {
  for (const EntryNode& child : node.children) {
    if (child.info.isFolder) {
      Totals(child, bytes, files);
    } else {
      bytes += child.info.size;
      ++files;
    }
  }
}

}  // namespace

int RunExtract(const CommonOptions& options, const std::string& folder, const std::string& destination) {
  HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  std::string error;
  const std::string target = os::AbsolutePath(destination);
  if (!os::MakeFolder(target, error)) {
    PrintError(error);
    return 1;
  }
  EntryNode root = RootNode(session.root());
  ReadTree(root);
  uint64_t bytes = 0;
  uint64_t files = 0;
  Totals(root, bytes, files);

  WatchForInterruption();
  Progress progress("extracted", bytes, files, os::StandardErrorIsTerminal());
  Extractor extractor(target, progress);
  if (!extractor.CopyFolder(root, target)) {
    PrintError("interrupted; the file being written was removed");
    return 130;
  }
  progress.Finish();
  return extractor.failed() ? 1 : 0;
}

}  // namespace vexa::host
