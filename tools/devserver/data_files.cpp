/*
 * Replaces a file in one step, reads a file whole, and runs queued replacements on a background
 * thread. Queue keeps the newest content of a file in pending_ and the writing order in order_;
 * Run takes the front entry and hands it to write_, while WriteNow drops the queued entry and
 * writes on the caller's thread. Both take writing_ first and mutex_ second, and mutex_ is free
 * during the disk work, so Queue does not wait for it.
 */
#include "tools/devserver/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/engine_log.h"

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
  // Beside the target, so that the rename stays within one folder. With process id 412, roles.json
  // goes through roles.json.tmp412; two processes get different names, but two threads would share
  // one, which writing_ prevents in FileWriter.
  const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(perms));
  if (fd < 0) return Fail(error, temp, "cannot be created");
  size_t done = 0;
  // A write may take only a part: of 10000 bytes, a first result of 4096 leaves 5904 to send from
  // offset 4096. Empty content skips the loop and makes an empty file.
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
  // An empty file sets the failure flag on buffer, not on in, so it comes back as an empty string
  // and not as nothing.
  if (in.bad()) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return buffer.str();
}

// thread_ is the last member, so the mutexes, the queue and the flags exist before Run starts to
// use them.
FileWriter::FileWriter(Write write)
    : write_(write ? std::move(write) : Write([](const std::filesystem::path& file, std::string_view content,
                                                  std::string* error) { return WriteFileAtomic(file, content, error); })),
      thread_([this] { Run(); }) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FileWriter::Queue(const std::filesystem::path& file, std::string content) {
  {
    std::lock_guard lock(mutex_);
    auto [it, fresh] = pending_.try_emplace(file);
    it->second = std::move(content);
    // Queueing A, B, A leaves order_ as A, B, with A's second content in pending_; the two always
    // name the same files.
    if (fresh) order_.push_back(file);
  }
  wake_.notify_one();
}

bool FileWriter::WriteNow(const std::filesystem::path& file, std::string_view content, std::string* error) {
  std::lock_guard write(writing_);
  {
    std::lock_guard lock(mutex_);
    if (pending_.erase(file) > 0) std::erase(order_, file);
  }
  const bool ok = write_(file, content, error);
  idle_.notify_all();  // a Flush may have waited for the content just replaced
  return ok;
}

void FileWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}

void FileWriter::Run() {
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping, with nothing left to write
    }
    // mutex_ is released before this: waiting for writing_ with it held could deadlock with
    // WriteNow, which takes writing_ first.
    std::lock_guard write(writing_);
    std::filesystem::path file;
    std::string content;
    {
      std::lock_guard lock(mutex_);
      if (order_.empty()) continue;  // written at once meanwhile
      file = std::move(order_.front());
      order_.pop_front();
      auto it = pending_.find(file);
      content = std::move(it->second);
      pending_.erase(it);
      // Set under the same lock that takes the entry out; otherwise Flush could find order_ empty
      // and return before this content is written.
      busy_ = true;
    }
    std::string error;
    if (!write_(file, content, &error)) engine::EngineLog::LogError("devserver: " + error);
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

}  // namespace devserver
