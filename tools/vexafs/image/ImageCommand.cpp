// image: an ISO 9660 image of the tree exactly as the host sees it through the plug-in. The
// walk builds libisofs's tree from the host interfaces; the writer then reads each file
// through a plug-in file handle as it reaches it.
#include "tools/vexafs/image/ImageCommand.h"

#include <memory>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/host/PluginTree.h"
#include "tools/vexafs/image/ImageTree.h"
#include "tools/vexafs/image/ImageWriter.h"
#include "tools/vexafs/image/LargeStack.h"
#include "tools/vexafs/image/SourceDateEpoch.h"
#include "VexaVersion.h"
#include "tools/vexafs/image/VolumeName.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

struct Library {
  Library() { ready = iso_init_with_flag(1) >= 0; }
  ~Library() {
    if (ready) iso_finish();
  }
  bool ready = false;
};

struct ImageDeleter {
  void operator()(IsoImage* image) const { iso_image_unref(image); }
};

int MakeImage(const commands::CommonOptions& options, const std::string& folder, const std::string& output,
              const ImageOptions& imageOptions) {
  const std::string target = os::AbsolutePath(output);
  if (commands::RefuseOutputInside(output, folder, "the image")) return commands::kUsageStatus;
  if (os::KindOf(target) == os::Kind::Folder) {
    commands::PrintError(output + ": is a folder");
    return commands::kUsageStatus;
  }
  if (const std::string refusal = VolumeNameRefusal(imageOptions.volumeId, !imageOptions.withoutJoliet);
      !refusal.empty()) {
    commands::PrintError("--volume-id: " + output::Shown(refusal));
    return commands::kUsageStatus;
  }
  if (imageOptions.md5 && imageOptions.withoutRockRidge) {
    commands::PrintError("--md5 needs Rock Ridge: readers find the checksums through its extended attributes");
    return commands::kUsageStatus;
  }
  const ImageClock clock = ReadImageClock();
  if (!clock.error.empty()) {
    commands::PrintError(clock.error);
    return commands::kUsageStatus;
  }
  host::HostSession session;
  if (!commands::OpenFolder(options, folder, session)) return 1;
  Library library;
  FileFinder finder;  // outlives the image, whose streams use it
  IsoImage* raw = nullptr;
  iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
  iso_set_msgs_severities(const_cast<char*>("WARNING"), const_cast<char*>("NEVER"), const_cast<char*>("vexafs"));
  const std::string volume =
      imageOptions.volumeId.empty() ? host::ReadInfo(session.root(), std::string()).name : imageOptions.volumeId;
  ImageReport report;
  const bool withJoliet = !imageOptions.withoutJoliet;
  if (imageOptions.volumeId.empty()) {
    const std::string note = VolumeNameNote(volume, withJoliet);
    if (!note.empty()) report.Note(output::Shown(note));
  }
  if (clock.fixed) {
    time_t now = static_cast<time_t>(*clock.fixed);  // the image's own nodes and defaults
    iso_nowtime(&now, 1);
  }
  if (!library.ready || iso_image_new(FitVolumeName(volume).iso.c_str(), &raw) < 0) {
    commands::PrintError("the image library cannot start");
    return 1;
  }
  std::unique_ptr<IsoImage, ImageDeleter> image(raw);
  // Names longer than Rock Ridge holds are refused per entry rather than cut.
  iso_image_set_truncate_mode(raw, 0, 255);
  iso_image_set_application_id(raw, const_cast<char*>("vexafs " VEXA_VERSION_TEXT));

  const commands::StopsWhenInterrupted stops;
  report.SetDiskRoot(os::AbsolutePath(folder));
  commands::PreEpochStamps preEpoch(os::AbsolutePath(folder));
  StampLimits limits(clock.fixed);
  ImageTree tree(raw, finder, report, preEpoch, limits, os::AbsolutePath(folder), imageOptions.diskModes);
  if (!tree.AddRoot(session.root())) {
    commands::PrintError("interrupted; nothing was written to " + output);
    return commands::kInterruptedStatus;
  }
  report.StartProgress(os::StandardStreamIsTerminal(2));
  // Both trees are read back, before the output is committed: to check that each holds
  // every entry, for the names a reader sees changed (in Joliet, and in ISO 9660 when there
  // is no Rock Ridge), and to rename in place a file whose ISO 9660 name readers take for a
  // folder's.
  WrittenTrees trees;
  const bool rockRidge = !imageOptions.withoutRockRidge;
  const auto settle = [&](os::ImageOutput& written) {
    const char* keep = imageOptions.md5 ? "the checksums --md5 records would no longer match" : nullptr;
    NoteWrittenNames(tree.walked(), trees, rockRidge, report, IsoRenaming{output, &written, keep});
  };
  const WriteOutcome outcome = WriteImage(raw, imageOptions, clock.fixed, output, report, trees, settle);
  if (outcome == WriteOutcome::Interrupted) {
    commands::PrintError("interrupted; nothing was written to " + output);
    return commands::kInterruptedStatus;
  }
  if (outcome == WriteOutcome::Failed) {
    commands::PrintError(output + ": not written");
    return 1;
  }
  report.FinishProgress();
  preEpoch.Note();
  limits.Note(report);
  if (report.incomplete()) {
    commands::PrintError(output + ": written, but incomplete: " + std::to_string(report.failures()) + " problems reported above");
    return 1;
  }
  return 0;
}

}  // namespace

int RunImage(const commands::CommonOptions& options, const std::string& folder, const std::string& output,
             const ImageOptions& imageOptions) {
  return RunWithLargeStack([&] { return MakeImage(options, folder, output, imageOptions); });
}

}  // namespace vexafs::image
