// validate: does the plug-in show exactly what is on disk? The tree is read through the
// plug-in first, then compared with the disk read through the system's own interfaces, so a
// change made after the plug-in showed an entry is reported too.
#include <cstdio>
#include <memory>
#include "tools/vexafs/CommandSupport.h"
#include "tools/vexafs/EntryFormat.h"
#include "tools/vexafs/Destination.h"
#include "tools/vexafs/ManifestLine.h"
#include "tools/vexafs/ShownText.h"
#include "tools/vexafs/OsAccess.h"
#include "tools/vexafs/Sha256.h"
#include "tools/vexafs/StatusText.h"
#include "tools/vexafs/TreeComparison.h"
#include <nlohmann/json.hpp>

namespace vexa::host {

namespace {

// Collects `sha256sum -c` lines of the content the plug-in delivers.
class ManifestSink : public ContentSink {
 public:
  // Each file gets a fresh hash. Data relies on Begin having run first, since m_hash is null
  // between files.
  void Begin(const std::string& path) override {
    m_path = path;
    m_hash = std::make_unique<Sha256>();
  }
  void Data(const char* bytes, size_t count) override { m_hash->Update(bytes, count); }
  void End(bool complete) override {
    // A file reported as incomplete gets no line, so a digest of partial content does not end up
    // in the manifest.
    if (complete) m_text += ManifestLine(m_hash->HexDigest(), m_path);
    m_hash.reset();
  }
  const std::string& text() const { return m_text; }

 private:
  std::string m_path;
  std::unique_ptr<Sha256> m_hash;
  std::string m_text;
};

// Walks the tree recursively and returns how many entries are not folders. Their sizes are added
// to bytes, which is not reset here, so the caller must start it at zero. A root with a 5-byte
// file and a folder holding a 7-byte file returns 2 and adds 12.
uint64_t CountFiles(const EntryNode& node, uint64_t& bytes) {
  uint64_t files = 0;
  for (const EntryNode& child : node.children) {
    if (child.info.isFolder) {
      files += CountFiles(child, bytes);
    } else {
      ++files;
      bytes += child.info.size;
    }
  }
  return files;
}

std::string DifferenceLine(const Difference& difference) {
  std::string line = Shown(difference.path) + ": " + difference.problem;
  // A side without a value is shown as "-": plugin "10" with an empty disk gives " (plug-in: 10;
  // disk: -)". When both are empty the bracket is left out.
  if (!difference.plugin.empty() || !difference.disk.empty())
    line += " (plug-in: " + (difference.plugin.empty() ? "-" : ShownMessage(difference.plugin)) +
            "; disk: " + (difference.disk.empty() ? "-" : ShownMessage(difference.disk)) + ")";
  if (difference.status != StatusOk) line += ": " + DescribeStatus(difference.status);
  return line;
}

nlohmann::json DifferenceJson(const Difference& difference) {
  nlohmann::json object;
  object["path"] = difference.path;
  object["problem"] = difference.problem;
  // An empty side becomes null, so both keys are present in every object; status and meaning
  // appear only when the plug-in reported a failure.
  object["plugin"] = difference.plugin.empty() ? nlohmann::json() : nlohmann::json(difference.plugin);
  object["disk"] = difference.disk.empty() ? nlohmann::json() : nlohmann::json(difference.disk);
  if (difference.status != StatusOk) {
    object["status"] = difference.status;
    object["meaning"] = StatusMeaning(difference.status);
  }
  return object;
}

bool WriteManifest(const std::string& path, const std::string& text) {
  os::OutputFile file;
  std::string error;
  // The chain stops at the first step that fails, leaving its reason in error for the message
  // below. The manifest has no modification time to carry over, hence nullopt.
  if (file.Create(os::AbsolutePath(path), error) && file.Write(text.data(), text.size(), error) &&
      file.Commit(std::nullopt, error))
    return true;
  PrintError(error);
  return false;
}

}  // namespace

int RunValidate(const CommonOptions& options, const std::string& folder, const std::string& manifest) {
  HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  EntryNode root = RootNode(session.root());
  ReadTree(root);
  uint64_t bytes = 0;
  const uint64_t files = CountFiles(root, bytes);
  // Goes to standard error so that standard output carries only the result, which matters for
  // JSON.
  std::fprintf(stderr, "listed %llu files through the plug-in; comparing with the disk\n",
               static_cast<unsigned long long>(files));

  ManifestSink sink;
  Progress progress("checked", bytes, files, os::StandardErrorIsTerminal());
  // Without a manifest no sink is passed, which spares reading every file to its end just for
  // hashing.
  TreeComparison comparison(progress, manifest.empty() ? nullptr : &sink);
  comparison.Compare(root, os::AbsolutePath(folder));
  progress.Finish();

  const std::vector<Difference>& differences = comparison.differences();
  if (options.json) {
    nlohmann::json out = nlohmann::json::array();
    for (const Difference& difference : differences) out.push_back(DifferenceJson(difference));
    std::printf("%s\n", JsonText(out).c_str());
  } else {
    for (const Difference& difference : differences) std::printf("%s\n", DifferenceLine(difference).c_str());
    std::printf("%s\n", differences.empty() ? "the plug-in agrees with the disk"
                                            : (std::to_string(differences.size()) + " differences").c_str());
  }
  // Written even when differences were found. A failed write gives status 1 although the trees may
  // agree.
  if (!manifest.empty() && !WriteManifest(manifest, sink.text())) return 1;
  return differences.empty() ? 0 : 1;
}

}  // namespace vexa::host
