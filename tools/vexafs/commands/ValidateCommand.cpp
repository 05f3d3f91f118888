// validate: does the plug-in show exactly what is on disk? Each folder is read through the
// plug-in first, then compared with the disk read through the system's own interfaces, so a
// change made after the plug-in showed an entry is reported too.
#include <algorithm>
#include <memory>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/disk/Destination.h"
#include "tools/vexafs/output/JsonArrayOutput.h"
#include "tools/vexafs/output/ManifestLine.h"
#include "tools/vexafs/output/Progress.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/output/EscapedText.h"
#include "tools/vexafs/output/StandardStreams.h"
#include "tools/vexafs/disk/Sha256.h"
#include "tools/vexafs/commands/PreEpochStamps.h"
#include "tools/vexafs/host/StatusMeaning.h"
#include "tools/vexafs/commands/TreeComparison.h"
#include <nlohmann/json.hpp>

namespace vexafs::commands {

namespace {

// Writes `sha256sum -c` lines of the content the plug-in delivers to the manifest file, a
// block at a time; the file appears under its name once complete.
class ManifestSink : public ContentSink {
 public:
  bool Create(const std::string& path) {
    os::Leftovers leftovers;
    if (!Check(m_file.Create(os::AbsolutePath(path), m_error, &leftovers))) return false;
    // Not removed: nothing shows that no other run is writing it now.
    for (const std::string& name : leftovers.names)
      PrintError("note: " + os::Join(leftovers.folder, output::Shown(name)) + ": a partial manifest an earlier run left (it was ended before it "
                 "finished); remove it once no run writes there");
    return true;
  }
  bool onStandardOutput() const { return m_file.IsStandardOutput(); }
  void Begin(const std::string& path) override {
    m_path = path;
    m_hash = std::make_unique<os::Sha256>();
  }
  void Data(const char* bytes, size_t count) override { m_hash->Update(bytes, count); }
  void End(bool complete) override {
    if (complete) {
      const os::Sha256::Digest digest = m_hash->Finish();
      m_text += output::ManifestLine(output::HexText(digest.data(), digest.size()), m_path);
    }
    m_hash.reset();
    if (m_text.size() >= kBlock) Flush();
  }
  // Writes the rest and puts the file in place; false (reported) on a failure.
  bool Commit() {
    Flush();
    return m_failed ? false : Check(m_file.Commit(std::nullopt, m_error));
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;

  void Flush() {
    if (!m_failed && !m_text.empty()) Check(m_file.Write(m_text.data(), m_text.size(), m_error));
    m_text.clear();
  }
  bool Check(bool ok) {
    if (!ok && !m_failed) {
      PrintError(m_error);
      m_failed = true;
    }
    return ok;
  }

  os::OutputFile m_file;
  std::string m_error;
  bool m_failed = false;
  std::string m_path;
  std::unique_ptr<os::Sha256> m_hash;
  std::string m_text;
};

// "path: problem (plug-in: X; disk: Y)" where both sides give a value to compare; where one
// side alone has something to say (a reason), "path: problem: what it says".
std::string DifferenceLine(const Difference& difference) {
  std::string line = output::Shown(difference.path) + ": " + difference.problem;
  if (!difference.plugin.empty() && !difference.disk.empty())
    line += " (plug-in: " + output::ShownMessage(difference.plugin) + "; disk: " + output::ShownMessage(difference.disk) + ")";
  else if (!difference.plugin.empty() || !difference.disk.empty())
    line += ": " + output::ShownMessage(difference.plugin.empty() ? difference.disk : difference.plugin);
  if (difference.status != StatusOk) line += ": " + host::DescribeStatus(difference.status);
  return line;
}

nlohmann::json DifferenceJson(const Difference& difference) {
  nlohmann::json object;
  object["path"] = difference.path;
  object["problem"] = difference.problem;
  object["plugin"] = difference.plugin.empty() ? nlohmann::json() : nlohmann::json(difference.plugin);
  object["disk"] = difference.disk.empty() ? nlohmann::json() : nlohmann::json(difference.disk);
  if (difference.status != StatusOk) {
    object["status"] = difference.status;
    object["meaning"] = host::StatusMeaning(difference.status);
  }
  return object;
}

// "the plug-in agrees with the disk", "N differences", with "; M entries neither side could
// read" when some went unchecked.
std::string Summary(size_t differences, size_t unreadable) {
  if (differences == 0 && unreadable == 0) return "the plug-in agrees with the disk";
  std::string text = output::Counted(differences, "difference", "differences");
  if (unreadable > 0)
    text += "; " + output::Counted(unreadable, "entry", "entries") + " neither side could read";
  return text;
}

}  // namespace

int RunValidate(const CommonOptions& options, const std::string& folder, const std::string& manifest) {
  if (!manifest.empty() && RefuseOutputInside(manifest, folder, "the manifest")) return kUsageStatus;
  host::HostSession session;
  if (!OpenFolder(options, folder, session)) return 1;
  output::Print(output::Stream::Error, "comparing what the plug-in shows with the disk, folder by folder\n");

  ManifestSink sink;
  if (!manifest.empty() && !sink.Create(manifest)) return 1;
  output::Progress progress("checked", os::StandardStreamIsTerminal(2));
  TreeComparison comparison(progress, manifest.empty() ? nullptr : &sink);
  comparison.Compare(session.root(), os::AbsolutePath(folder));
  progress.Finish();
  PreEpochStamps::NoteStampsBefore1970(comparison.stampsBefore1970());

  const std::vector<Difference> differences = comparison.SortedDifferences();
  const size_t unreadable = static_cast<size_t>(
      std::count_if(differences.begin(), differences.end(), [](const Difference& d) { return d.unreadable; }));
  if (options.json) {
    output::JsonArrayOutput out;
    for (const Difference& difference : differences) out.Add(DifferenceJson(difference));
    out.Close();
  } else {
    // A manifest sent to standard output keeps it to itself.
    const output::Stream lines =
        !manifest.empty() && sink.onStandardOutput() ? output::Stream::Error : output::Stream::Output;
    for (const Difference& difference : differences) Print(lines, "%s\n", DifferenceLine(difference).c_str());
    Print(lines, "%s\n", Summary(differences.size() - unreadable, unreadable).c_str());
  }
  if (!manifest.empty() && !sink.Commit()) return 1;
  return differences.empty() ? 0 : 1;
}

}  // namespace vexafs::commands
