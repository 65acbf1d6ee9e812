#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside the
// target, is flushed to disk, and then renamed over the target, so a reader sees either the old
// or the new content, never a mix, even after a crash.

#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class AtomicFile {
 public:
  // Replaces `path` with `bytes`; the file gets permission bits `mode` (before the umask).
  // Creates missing parent folders. Returns false (and sets `error`) on any failure; the old
  // content is then untouched.
  static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                    std::string* error = nullptr);
  // The whole content of `path`; empty optional when it does not exist or cannot be read. With
  // maxBytes, a file holding more than that many bytes is not read either (whatever size it
  // claims: it may be a device or a pipe) and *tooLarge, when given, says so.
  static std::optional<std::string> Read(const std::filesystem::path& path);
  static std::optional<std::string> Read(const std::filesystem::path& path, size_t maxBytes, bool* tooLarge = nullptr);
};

}  // namespace engine
