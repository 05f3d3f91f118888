// Anchors of long paths: open folder descriptors that paths continue from.
#include "platform/posix/PathAnchors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace vexa::posix {

// Owns one descriptor and closes it on destruction; copying is barred because a second owner would
// close the same number again, perhaps after its reuse.
class PathAnchor {
 public:
  explicit PathAnchor(int fd) : m_fd(fd) {}
  ~PathAnchor() { close(m_fd); }
  PathAnchor(const PathAnchor&) = delete;
  PathAnchor& operator=(const PathAnchor&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

namespace {

constexpr std::string_view kAnchorPrefix = "/proc/self/fd/";

// The anchors this thread resolved last; a call resolves at most two paths.
struct RecentAnchors {
  // A ring: the ninth published anchor replaces the first.
  std::array<std::shared_ptr<PathAnchor>, 8> anchors;
  size_t next = 0;
};
thread_local RecentAnchors recent;

}  // namespace

bool PiecewisePath::Append(const std::string& name) {
  // With PATH_MAX 4,096 and NAME_MAX 255 the limit is 3,839: 3,800 bytes plus "/" and a 50-byte
  // name make 3,851, so the 3,800 are anchored first.
  if (!m_path.empty() && m_path.size() + 1 + name.size() > kLongestPlainPath) {
    const int fd = open(m_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only now may the previous anchor go: open had to follow the old path through it.
    m_anchor = std::make_shared<PathAnchor>(fd);
    m_path.assign(kAnchorPrefix);
    m_path += std::to_string(fd);
  }
  m_path += '/';
  m_path += name;
  return true;
}

void PiecewisePath::Publish() const {
  if (m_anchor == nullptr) return;
  recent.anchors[recent.next] = m_anchor;
  recent.next = (recent.next + 1) % recent.anchors.size();
}

// Must run on the thread that published the anchor, before eight newer ones displace it.
std::shared_ptr<const void> KeepPathAnchor(const std::string& posixPath) {
  if (posixPath.compare(0, kAnchorPrefix.size(), kAnchorPrefix) != 0) return nullptr;
  const int fd = std::atoi(posixPath.c_str() + kAnchorPrefix.size());
  for (const std::shared_ptr<PathAnchor>& anchor : recent.anchors)
    if (anchor != nullptr && anchor->fd() == fd) return anchor;
  return nullptr;
}

}  // namespace vexa::posix
