/*
 * Replaces files whole: Write fills a temporary sibling, syncs it and renames it over the target,
 * so someone opening the path finds the old content or the new, not a half-written mix. Missing
 * parent folders are made first, and the folder is synced last so the rename itself lasts. Reading
 * returns nothing on failure, and one form also enforces a size limit. AsideName only picks a free
 * name for a damaged file; moving it is left to the caller.
 */
#include "engine/platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace engine {

namespace {

// Reads errno, so call it right after the failing call, before a close or unlink can overwrite it.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// One write may take only part of the bytes: if 4096 of 10000 are accepted, the loop goes on with
// the remaining 5904. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Best effort: by now the new file is in place, so a failure here is not reported.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool AtomicFile::CreateFolders(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  // The missing folders, the outermost last.
  std::vector<std::filesystem::path> missing;
  // For a/b/c where only a exists this collects a/b/c, then a/b; the loop below creates them in
  // reverse. A relative path ends at the empty parent, an absolute one at the root, which is its
  // own parent.
  for (auto f = folder; !f.empty() && !std::filesystem::exists(f, ec); f = f.parent_path()) {
    missing.push_back(f);
    if (f == f.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because someone else may have made the folder since the check. If a plain
    // file is in the way, the test after the loop catches it.
    if (::mkdir(it->c_str(), 0700) == 0) {
      ::chmod(it->c_str(), 0700);  // the umask may have taken bits away
    } else if (errno != EEXIST) {
      return Fail(error, "cannot create " + it->string());
    }
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "cannot create " + folder.string() + ": not a folder";
    return false;
  }
  return true;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                       std::string* error) {
  // A bare file name has no parent, and the folder sync needs something it can open.
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (!CreateFolders(folder, error)) return false;
  // Kept in the target's folder because rename cannot cross file systems.
  auto tmp = path;
  tmp += ".tmp";
  ::unlink(tmp.c_str());
  // With the leftover removed, O_EXCL guarantees a new file instead of writing into an existing
  // one or through a link.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return Fail(error, "cannot create " + tmp.string());
  // The mode given to open() is reduced by the umask; set it exactly.
  ::fchmod(fd, mode);
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an empty or partial file.
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    Fail(error, "cannot write " + tmp.string());
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Fail(error, "cannot replace " + path.string());
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, uint64_t maxBytes,
                                            std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENOENT ? "no such file" : std::strerror(errno);
    return std::nullopt;
  }
  // Closes the descriptor on every return below and when an allocation throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "not a file";
    return std::nullopt;
  }
  const std::string tooLarge = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    *error = tooLarge;
    return std::nullopt;
  }
  try {
    // The reported size is only a starting guess; the loop reads until end of file, and the final
    // resize trims what was not filled.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t filled = 0;
    for (;;) {
      // A file that grows while it is read is read up to one byte past the limit, no further.
      if (filled == bytes.size()) {
        if (bytes.size() > maxBytes) {
          *error = tooLarge;
          return std::nullopt;
        }
        // With a limit of 100 and a 100-byte file, the buffer grows to 101. If the next read finds
        // the end, the 100 bytes are returned; if it gets a byte, the check above refuses the
        // file.
        bytes.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes + 1, bytes.size() + 65536)));
      }
      const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (n < 0) {
        if (errno == EINTR) continue;
        *error = std::strerror(errno);
        return std::nullopt;
      }
      if (n == 0) break;
      filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return std::nullopt;
  }
}

// For second 1700000000 the first choice ends in .damaged-1700000000, the next in
// .damaged-1700000000-2. The name is not reserved.
std::filesystem::path AtomicFile::AsideName(const std::filesystem::path& file, int64_t unixSeconds) {
  for (int n = 1;; ++n) {
    auto aside = file;
    aside += ".damaged-" + std::to_string(unixSeconds) + (n > 1 ? "-" + std::to_string(n) : "");
    std::error_code ec;
    // Does not follow links, so a dangling link counts as a taken name.
    if (std::filesystem::symlink_status(aside, ec).type() == std::filesystem::file_type::not_found) return aside;
  }
}

}  // namespace engine
