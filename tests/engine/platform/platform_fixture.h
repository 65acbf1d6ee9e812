/*
 * Gives each test its own temporary directory and points the engine's folder and stores at it.
 * SetUp closes stores and resets cached device info before registering a log sink, and TearDown
 * unregisters it before deleting the directory. Between the two, the sink fills a mutex-guarded
 * list that the log helpers count or clear, while the byte helpers work on files directly.
 */
#pragma once
// A fresh data folder per test, and the engine log lines written during the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/platform/device_info.h"
#include "engine/platform/folders.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/protected_store.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/quorin-platform-XXXXXX";
    dir_ = mkdtemp(pattern);
    engine::Folders::SetDataFolder(dir_);
    engine::PreferenceStore::Open({});
    engine::PreferenceStore::Close();
    engine::ProtectedStore::Close();
    engine::DeviceInfo::ResetCache();
    sink_ = engine::EngineLog::AddSink([this](engine::LogLevel type, std::string_view line) {
      std::lock_guard lock(logMutex_);
      // The line arrives as a view, so it is copied to outlive the callback.
      logs_.emplace_back(type, std::string(line));
    });
  }

  void TearDown() override {
    // The sink captures this, so it must go before the fixture does.
    engine::EngineLog::RemoveSink(sink_);
    engine::PreferenceStore::Close();
    engine::Folders::SetDataFolder({});
    std::filesystem::remove_all(dir_);
  }

  // Lines of `type` that contain `part`.
  int CountLogs(engine::LogLevel type, const std::string& part) {
    // A line counts once however often it contains the part.
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (const auto& [t, line] : logs_)
      if (t == type && line.find(part) != std::string::npos) ++n;
    return n;
  }

  void ClearLogs() {
    std::lock_guard lock(logMutex_);
    logs_.clear();
  }

  static std::string ReadBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are flushed before a
    // following read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Every file under the data folder, concatenated (journals and temporaries included).
  std::string AllBytes() const {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
      if (entry.is_regular_file()) all += ReadBytes(entry.path());
    return all;
  }

  std::filesystem::path dir_;

 private:
  int sink_ = 0;
  std::mutex logMutex_;
  std::vector<std::pair<engine::LogLevel, std::string>> logs_;
};
