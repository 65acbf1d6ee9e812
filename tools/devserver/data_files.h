// Whole-file reads and writes of the development servers' data folder. A write goes to a
// temporary file beside the target, is flushed to disk and then renamed over the target, so a
// crash leaves either the old or the new content, never a part. FileWriter does such writes on a
// thread of its own, so that the servers' loop never waits for the disk.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace devserver {

// Writes the content with the given permission bits (owner read and write by default); false
// with the reason in *error.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, std::string* error,
                     std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
// The whole content; nothing (with the reason) when the file cannot be read. A missing file is
// reported apart through *missing when given.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                         bool* missing = nullptr);

// Writes whole files one after another on its own thread. A file queued again before its write
// began is written once, with the newest content, in its first place in the queue; a file is
// never written by two writes at a time, and each file ends with the content queued (or written
// at once) last. A failed write is logged. Thread-safe; the destructor writes what is queued.
class FileWriter {
 public:
  // How one file is written: WriteFileAtomic when not given.
  using Write = std::function<bool(const std::filesystem::path& file, std::string_view content, std::string* error)>;

  explicit FileWriter(Write write = nullptr);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues the content for the file and returns at once.
  void Queue(const std::filesystem::path& file, std::string content);
  // Writes the content now, in place of any content still queued for the file; false with the
  // reason in *error.
  bool WriteNow(const std::filesystem::path& file, std::string_view content, std::string* error);
  // Returns once everything queued before the call is written.
  void Flush();

 private:
  void Run();

  Write write_;
  std::mutex writing_;  // held by each write, and while a write takes its file from the queue
  std::mutex mutex_;    // guards the queue
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::filesystem::path> order_;
  std::map<std::filesystem::path, std::string> pending_;
  bool busy_ = false;  // a queued write is under way
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace devserver
