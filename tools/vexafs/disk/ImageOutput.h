#pragma once
// The image command's output file (native build: posix/ImageOutput.cpp), as UserOutput.h
// describes the outputs the user names. A regular file (or nothing) at the output's path is
// replaced: the image is written under a temporary name beside it and renamed into place by
// Commit, so that an interrupted or failed run leaves nothing under the final name (destroyed
// without Commit, it removes the temporary file); blocks of zeros are not written but left as
// a hole, so a large file of zeros costs no disk space where the file system keeps holes. A
// device, FIFO or terminal there, or the file standard output writes to, is written in place,
// every byte in order; where it cannot be written out of order (a pipe, a file opened to
// append), the image's first bytes are held back until Release, so that
// its records can still be written over. Messages name the output as the user gave it, never
// the temporary file.

#include <cstddef>
#include <cstdint>
#include <string>
#include "tools/vexafs/disk/Destination.h"
#include <sys/types.h>

namespace vexafs::os {

class ImageOutput {
 public:
  ImageOutput() = default;
  ~ImageOutput();
  ImageOutput(const ImageOutput&) = delete;
  ImageOutput& operator=(const ImageOutput&) = delete;

  // When a file is to be replaced, leftovers receives its partial images that earlier runs
  // ended before they finished left beside it.
  bool Create(const std::string& given, std::string& error, Leftovers* leftovers = nullptr);
  bool Append(const char* data, size_t count, std::string& error);
  // Sets the length (a trailing hole included), closes and renames into place; in place,
  // waits until the data is on the device and closes.
  bool Commit(std::string& error);
  // Writes over bytes already appended (the image's own records), before Commit; false with
  // error where they have gone into a pipe already.
  bool Overwrite(uint64_t at, const std::string& bytes, std::string& error);
  // Writes the bytes held back (also done by Commit, or once they grow too large).
  bool Release(std::string& error);
  // Closes and removes the temporary file now.
  void Discard();

 private:
  bool WriteAll(const char* data, size_t count, std::string& error);

  int m_fd = -1;
  bool m_inPlace = false;
  bool m_inOrder = false;  // in place where nothing can be written over (a pipe, an appended file)
  bool m_holding = false;  // the bytes appended so far are in m_held, not yet written
  std::string m_held;
  off_t m_length = 0;
  off_t m_start = 0;  // in place: where the image begins in the file (after a shell's earlier output)
  std::string m_temporary;
  std::string m_final;  // the path links lead to
  std::string m_shown;  // the path as given
};

}  // namespace vexafs::os
