#include "tools/vexafs/image/ImageWriter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/commands/Interruption.h"
#include "tools/vexafs/disk/ImageOutput.h"
#include "tools/vexafs/disk/OsAccess.h"
#include "tools/vexafs/image/SourceDateEpoch.h"
#include "tools/vexafs/output/EscapedText.h"

namespace vexafs::image {

namespace {

constexpr size_t kBlock = 2048;
constexpr size_t kChunk = 256 * kBlock;
// The writer's buffer: room for several chunks, so that it reads ahead while one is stored.
constexpr int kFifoBlocks = 4 * 256;
constexpr int kRingActive = 1;
constexpr auto kPollInterval = std::chrono::microseconds(200);
// How long an interrupted writer may take to stop.
constexpr auto kStopGrace = std::chrono::seconds(2);
// Directory records take the entries' modification times in the ISO 9660 and Joliet trees
// (not the image's creation time).
constexpr int kRecordTimesInBothTrees = 3;

struct OptionsDeleter {
  void operator()(IsoWriteOpts* options) const { iso_write_opts_free(options); }
};

struct SourceDeleter {
  void operator()(burn_source* source) const {
    source->free_data(source);
    std::free(source);
  }
};

std::unique_ptr<IsoWriteOpts, OptionsDeleter> WriteOptions(const ImageOptions& options,
                                                            std::optional<int64_t> fixedTime) {
  IsoWriteOpts* raw = nullptr;
  if (iso_write_opts_new(&raw, 0) < 0) return nullptr;
  std::unique_ptr<IsoWriteOpts, OptionsDeleter> made(raw);
  iso_write_opts_set_iso_level(raw, 3);
  iso_write_opts_set_rockridge(raw, options.withoutRockRidge ? 0 : 1);
  iso_write_opts_set_joliet(raw, options.withoutJoliet ? 0 : 1);
  // Names outside the Basic Multilingual Plane keep their characters, as surrogate pairs,
  // and files deep below the root stay in the Joliet tree (whose rule drops paths over 240
  // characters; Windows reads longer ones).
  iso_write_opts_set_joliet_utf16(raw, 1);
  iso_write_opts_set_joliet_longer_paths(raw, 1);
  // Joliet as Windows reads it: names of up to 103 characters, no ";1" version and no dot
  // added to a name without extension (so a reader finds "a.txt" and "noext" by name).
  iso_write_opts_set_joliet_long_names(raw, 1);
  iso_write_opts_set_omit_version_numbers(raw, 2);
  iso_write_opts_set_no_force_dots(raw, 2);
  // The volume name as given (checked against what each tree holds), not cut down to
  // ISO 9660's upper-case letters, digits and '_'.
  iso_write_opts_set_relaxed_vol_atts(raw, 1);
  // The checksums, and where readers find them: the checksum array named in the root's
  // extended attributes (AAIP, carried by Rock Ridge).
  if (options.md5) {
    iso_write_opts_set_record_md5(raw, 1, 1);
    iso_write_opts_set_aaip(raw, 1);
  }
  iso_write_opts_set_dir_rec_mtime(raw, kRecordTimesInBothTrees);
  // Stamps recorded in UTC rather than the zone's local time: the same instants, the same
  // bytes whatever TZ the image is made in, and the same last instant (2155-12-31 23:59:59)
  // in every zone.
  iso_write_opts_set_always_gmt(raw, 1);
  // Folders deeper than eight levels stay where they are instead of being moved into a
  // relocation folder, which POSIX readers do not all follow back.
  iso_write_opts_set_allow_deep_paths(raw, 1);
  // Without Rock Ridge, paths of ISO 9660 names over 255 characters are kept too rather than
  // left out (the standard's limit; Rock Ridge's names lift it for its readers).
  if (options.withoutRockRidge) iso_write_opts_set_allow_longer_paths(raw, 1);
  // File data in the order of the walk (the tree's sort weights), which the streams rely on
  // to find each file with one more listing of its folder.
  iso_write_opts_set_sort_files(raw, 1);
  iso_write_opts_set_fifo_size(raw, kFifoBlocks);
  // A fixed instant goes into the descriptors as digits in UTC, free of the zone's rules.
  if (fixedTime) {
    std::string digits = DescriptorTime(*fixedTime);
    const time_t at = static_cast<time_t>(*fixedTime);
    iso_write_opts_set_pvd_times(raw, at, at, 0, 0, digits.data());
  }
  return made;
}

// libisofs's own messages of at least a warning; a failure among them makes the image
// incomplete.
void ReportLibraryMessages(ImageReport& report) {
  int code = 0;
  int image = 0;
  std::vector<char> text(ISO_MSGS_MESSAGE_LEN);
  char severity[80];
  while (iso_obtain_msgs(const_cast<char*>("WARNING"), &code, &image, text.data(), severity) == 1) {
    const std::string message = std::string("image writer: ") + text.data();
    if (std::string(severity) == "WARNING" || std::string(severity) == "HINT")
      report.Note(message);
    else
      report.Fail(message);
  }
}

// Waits until the writer has want bytes ready, or has stopped; false when interrupted
// meanwhile. (Polling keeps Ctrl+C working while the plug-in is slow to deliver a file.)
bool AwaitBytes(burn_source* source, size_t want) {
  for (;;) {
    size_t capacity = 0;
    size_t room = 0;
    if (iso_ring_buffer_get_status(source, &capacity, &room) != kRingActive || capacity - room >= want) return true;
    if (commands::Interrupted()) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Stops the writer after an interruption. Stopping waits for the writer's thread, and a
// plug-in call that never returns (an open or read that blocks) would keep it, and with it
// the process, alive: then the temporary file is removed and the process ends at once.
void Abandon(burn_source* source, os::ImageOutput& file, const std::string& output) {
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  std::thread([source, stopped] {
    source->cancel(source);
    *stopped = true;
  }).detach();
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (!*stopped && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kPollInterval);
  if (*stopped) return;
  file.Discard();
  commands::PrintError("interrupted while the plug-in did not return; nothing was written to " + output);
  std::_Exit(130);
}

// Once the trees are read back: settle may write over the records held back, which then go out.
bool Settle(const std::function<void(os::ImageOutput&)>& settle, os::ImageOutput& file, std::string& error) {
  settle(file);
  return file.Release(error);
}

}  // namespace

WriteOutcome WriteImage(IsoImage* image, const ImageOptions& options, std::optional<int64_t> fixedTime,
                        const std::string& output, ImageReport& report, WrittenTrees& trees,
                        const std::function<void(os::ImageOutput&)>& settle) {
  std::string error;
  os::ImageOutput file;
  os::Leftovers leftovers;
  if (!file.Create(output, error, &leftovers)) {
    report.Fail(error);
    return WriteOutcome::Failed;
  }
  // Not removed: nothing shows that no other run is writing it now.
  for (const std::string& name : leftovers.names)
    report.Note(os::Join(leftovers.folder, output::Shown(name)) + ": a partial image an earlier run left (it was ended before it finished); "
                "remove it once no run writes there");
  const auto writeOptions = WriteOptions(options, fixedTime);
  burn_source* raw = nullptr;
  const int created = writeOptions ? iso_image_create_burn_source(image, writeOptions.get(), &raw) : -1;
  if (created < 0) {
    ReportLibraryMessages(report);
    report.Fail(output + ": the image cannot be laid out: " + iso_error_to_msg(created));
    return WriteOutcome::Failed;
  }
  std::unique_ptr<burn_source, SourceDeleter> source(raw);
  std::vector<char> buffer(kChunk);
  bool settled = false;
  for (off_t left = source->get_size(source.get()); left > 0;) {
    const int want = static_cast<int>(left < static_cast<off_t>(kChunk) ? left : kChunk);
    if (!AwaitBytes(source.get(), static_cast<size_t>(want)) || commands::Interrupted()) {
      Abandon(source.get(), file, output);
      return WriteOutcome::Interrupted;
    }
    const int got = source->read_xt(source.get(), reinterpret_cast<unsigned char*>(buffer.data()), want);
    if (got != want) {
      source->cancel(source.get());
      ReportLibraryMessages(report);
      report.Fail(output + ": the image writer stopped before the end");
      return WriteOutcome::Failed;
    }
    trees.Add(buffer.data(), static_cast<size_t>(got));
    const bool ready = trees.finished() && !settled;  // every folder's records are written
    if (!file.Append(buffer.data(), static_cast<size_t>(got), error) || (ready && !Settle(settle, file, error))) {
      source->cancel(source.get());
      report.Fail(error);
      return WriteOutcome::Failed;
    }
    settled = settled || ready;
    left -= got;
  }
  source.reset();
  ReportLibraryMessages(report);
  if (!settled) settle(file);
  if (!file.Commit(error)) {
    report.Fail(error);
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

}  // namespace vexafs::image
