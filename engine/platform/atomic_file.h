#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside the
// target, is flushed to disk, and then renamed over the target, so a reader sees either the old
// or the new content, never a mix, even after a crash.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class AtomicFile {
 public:
  // Replaces `path` with `bytes`; the file gets permission bits `mode` exactly. Creates missing
  // parent folders, owner-only (CreateFolders). Returns false (and sets `error`) on any failure;
  // the old content is then untouched.
  static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                    std::string* error = nullptr);
  // Creates the folder and any missing parents, each with mode 0700 (owner only); folders that
  // exist are left as they are. False (and `error`) when one cannot be made.
  static bool CreateFolders(const std::filesystem::path& folder, std::string* error = nullptr);
  // The whole content of `path`; empty optional when it does not exist or cannot be read.
  static std::optional<std::string> Read(const std::filesystem::path& path);
  // The whole content of the regular file `path`, of at most maxBytes (refused before anything
  // is read when the file is larger); empty optional with the reason in `error` when it is
  // missing, not a regular file, larger, unreadable, or more than the memory left can hold.
  static std::optional<std::string> Read(const std::filesystem::path& path, uint64_t maxBytes,
                                         std::string* error);
  // The name a damaged file is kept under beside itself: "<file>.damaged-<unix seconds>", with
  // "-2", "-3", ... when that name is taken, so that no earlier copy is written over.
  static std::filesystem::path AsideName(const std::filesystem::path& file, int64_t unixSeconds);
};

}  // namespace engine
