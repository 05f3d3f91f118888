// Throughput of the file facade, unbuffered and buffered, against dd with and without
// direct I/O, on one 1 GiB file written and then read in 128 KiB pieces; plus the time the
// temporary-file factory needs to give up on a folder that does not exist.
//
//   bench_file_throughput <folder> [<the same folder as a POSIX path, to run dd>] [rounds]
//
// The four runs take turns for a number of rounds (3 by default), since the throughput of a
// virtual disk varies from second to second; each figure is the best of its rounds. Prints
// MiB/s for each and the ratio facade / dd (goal: at least 0.9).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "portable/CBasicString.h"
#include "portable/file/CPortableFile.h"
#include "portable/file/PortableTempFile.h"

namespace {
constexpr uint32_t kPiece = 128 * 1024;
constexpr uint64_t kFileBytes = 1ull << 30;
constexpr double kMiB = 1024.0 * 1024.0;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CBasicString WidePath(const std::string& folder, const char* name) {
  CBasicString path;
  for (char c : folder + "\\" + name) path.AppendChar(static_cast<wchar16>(static_cast<unsigned char>(c)));
  return path;
}

struct Figures {
  double writeMiBs = 0;
  double readMiBs = 0;
  bool ok = false;
};

// The better of two rounds, figure by figure; a failed round counts as failed.
Figures Best(const Figures& a, const Figures& b, bool first) {
  if (first) return b;
  Figures best;
  best.ok = a.ok && b.ok;
  best.writeMiBs = a.writeMiBs > b.writeMiBs ? a.writeMiBs : b.writeMiBs;
  best.readMiBs = a.readMiBs > b.readMiBs ? a.readMiBs : b.readMiBs;
  return best;
}

Figures RunFacade(const CBasicString& path, int32_t extraMode) {
  Figures figures;
  std::vector<unsigned char> piece(kPiece);
  for (uint32_t i = 0; i < kPiece; ++i) piece[i] = static_cast<unsigned char>(i * 31 + 7);
  {
    CPortableFile file(path.GetString(), PFILE_MODE_WRITE | extraMode);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t done = 0; done < kFileBytes; done += kPiece) {
      uint32_t written = 0;
      if (file.Write(piece.data(), kPiece, &written) != 0 || written != kPiece) return figures;
    }
    if (file.Close() != 0) return figures;
    figures.writeMiBs = kFileBytes / kMiB / Seconds(start);
  }
  {
    CPortableFile file(path.GetString(), PFILE_MODE_READ | extraMode);
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    for (;;) {
      uint32_t read = 0;
      if (file.Read(piece.data(), kPiece, &read) != 0) return figures;
      if (read == 0) break;
      total += read;
    }
    figures.readMiBs = kFileBytes / kMiB / Seconds(start);
    figures.ok = total == kFileBytes;
  }
  CPortableFile(path.GetString(), PFILE_MODE_READWRITE).Delete();
  return figures;
}

Figures RunDd(const std::string& posixFile, bool direct) {
  Figures figures;
  const std::string count = std::to_string(kFileBytes / kPiece);
  const std::string write = "dd if=/dev/zero of='" + posixFile + "' bs=128K count=" + count +
                            (direct ? " oflag=direct" : "") + " status=none";
  const std::string read = "dd if='" + posixFile + "' of=/dev/null bs=128K" + (direct ? " iflag=direct" : "") +
                           " status=none";
  auto start = std::chrono::steady_clock::now();
  if (std::system(write.c_str()) != 0) return figures;
  figures.writeMiBs = kFileBytes / kMiB / Seconds(start);
  start = std::chrono::steady_clock::now();
  if (std::system(read.c_str()) != 0) return figures;
  figures.readMiBs = kFileBytes / kMiB / Seconds(start);
  std::remove(posixFile.c_str());
  figures.ok = true;
  return figures;
}

void Print(const char* name, const Figures& f) {
  if (!f.ok)
    std::printf("%-24s failed\n", name);
  else
    std::printf("%-24s write %8.1f MiB/s   read %8.1f MiB/s\n", name, f.writeMiBs, f.readMiBs);
}

void PrintRatio(const char* name, const Figures& facade, const Figures& dd) {
  if (!facade.ok || !dd.ok) return;
  std::printf("%-24s write %.2f   read %.2f   (goal >= 0.90)\n", name, facade.writeMiBs / dd.writeMiBs,
              facade.readMiBs / dd.readMiBs);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [<the same folder as a POSIX path, to run dd>]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool withDd = argc > 2;
  const std::string posixFile = withDd ? std::string(argv[2]) + "/vexa-bench-dd.bin" : std::string();
  const CBasicString path = WidePath(folder, "vexa-bench-facade.bin");

  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  std::printf("1 GiB written, then read, in 128 KiB pieces; best of %d rounds\n", rounds);
  Figures unbuffered, buffered, ddDirect, ddPlain;
  for (int round = 0; round < rounds; ++round) {
    const bool first = round == 0;
    unbuffered = Best(unbuffered, RunFacade(path, PFILE_MODE_UNBUFFERED), first);
    if (withDd) ddDirect = Best(ddDirect, RunDd(posixFile, true), first);
    buffered = Best(buffered, RunFacade(path, 0), first);
    if (withDd) ddPlain = Best(ddPlain, RunDd(posixFile, false), first);
  }
  Print("facade unbuffered", unbuffered);
  if (withDd) Print("dd direct", ddDirect);
  Print("facade buffered", buffered);
  if (withDd) {
    Print("dd", ddPlain);
    std::printf("ratios facade / dd:\n");
    PrintRatio("unbuffered / direct", unbuffered, ddDirect);
    PrintRatio("buffered / plain", buffered, ddPlain);
  }

  const CBasicString missing = WidePath(folder, "vexa-no-such-folder");
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<PFile> temp(CreatePortableTempFile(missing.GetString(), PFILE_TEMP_UNBUFFERED));
  std::printf("temporary file in a missing folder: %s after %.3f s (10,000 tries)\n",
              temp ? "made (unexpected)" : "null", Seconds(start));
  return 0;
}
