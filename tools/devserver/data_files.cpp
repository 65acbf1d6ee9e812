#include "tools/devserver/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace devserver {
namespace {

bool Fail(std::string* error, const std::filesystem::path& file, const std::string& what) {
  if (error) *error = file.string() + ": " + what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error,
                     std::filesystem::perms perms) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(perms));
  if (fd < 0) return Fail(error, temp, "cannot be created");
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, temp, "cannot be written");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return Fail(error, temp, "cannot be flushed");
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail(error, file, "cannot be replaced");
  }
  // The rename itself is durable once the folder is flushed.
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                         bool* missing) {
  std::error_code ec;
  if (missing) *missing = false;
  if (!std::filesystem::exists(file, ec)) {
    if (missing) *missing = true;
    if (error) *error = file.string() + ": no such file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return buffer.str();
}

}  // namespace devserver
