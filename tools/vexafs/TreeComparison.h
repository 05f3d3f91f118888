#pragma once
// Compares the tree that the plug-in showed (read beforehand) with the disk, read now through
// the system's own interfaces: names, kinds, sizes, modification times and contents byte
// for byte. Every difference and every entry that cannot be opened is recorded. Folders that
// lead back to one of their ancestors are cut (noted, not followed); special files (FIFOs,
// sockets, devices) and empty files are never opened on disk, so nothing blocks.

#include <functional>
#include <string>
#include <vector>
#include "tools/vexafs/FolderCycles.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/PluginTree.h"
#include "tools/vexafs/Progress.h"

namespace vexa::host {

struct Difference {
  std::string path;
  std::string problem;  // "size differs", "cannot open through the plug-in", ...
  std::string plugin;   // what the plug-in showed, when it showed something
  std::string disk;     // what the disk holds, when it could be read
  FSStatus status = StatusOk;  // the plug-in's status, when the problem is a plug-in failure
};

// Receives each file's content as the plug-in delivers it, in order, then its end.
class ContentSink {
 public:
  virtual ~ContentSink() = default;
  virtual void Begin(const std::string& path) = 0;
  virtual void Data(const char* bytes, size_t count) = 0;
  virtual void End(bool complete) = 0;
};

class TreeComparison {
 public:
  // sink may be null; when set, every file is read through the plug-in to its end.
  TreeComparison(Progress& progress, ContentSink* sink) : m_progress(progress), m_sink(sink) {}

  // Compares root (read with ReadTree) with the folder at diskPath.
  void Compare(const EntryNode& root, const std::string& diskPath);
  const std::vector<Difference>& differences() const { return m_differences; }

 private:
  void CompareFolder(const EntryNode& folder, const std::string& diskPath);
  void CompareEntry(const EntryNode& node, const os::DiskEntry& disk, const std::string& diskPath);
  void CompareTime(const EntryNode& node, const os::DiskEntry& disk);
  void CompareSpecial(const EntryNode& node, const os::DiskEntry& disk);
  void CompareContent(const EntryNode& node, const os::DiskEntry& disk, const std::string& diskPath);
  void Report(const std::string& path, std::string problem, std::string plugin = std::string(),
              std::string disk = std::string(), FSStatus status = StatusOk);

  Progress& m_progress;
  ContentSink* m_sink;
  std::vector<char> m_pluginBuffer;
  std::vector<char> m_diskBuffer;
  std::vector<Difference> m_differences;
  FolderCycles m_cycles;
};

}  // namespace vexa::host
