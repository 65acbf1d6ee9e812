// Whole-file reads and writes of the development servers' data folder. A write goes to a
// temporary file beside the target, is flushed to disk and then renamed over the target, so a
// crash leaves either the old or the new content, never a part.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace devserver
