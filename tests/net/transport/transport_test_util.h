// Small helpers of the transport tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"

namespace transport_test {

// A view, not a copy: the string must outlive the span and stay unchanged while the span is used.
inline std::span<const uint8_t> Text(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  char part[4];
  for (uint8_t b : bytes) {
    // The first byte goes in without a space, so 01 and 07 give "01 07" and an empty span gives an
    // empty string. A space, two digits and the terminator fill part exactly.
    std::snprintf(part, sizeof part, out.empty() ? "%02X" : " %02X", b);
    out += part;
  }
  return out;
}

// Collects the engine log while alive; safe against logging threads.
class LogCapture {
 public:
  LogCapture() {
    // The sink may be called from the moment it is added, so this happens in the constructor body,
    // when the mutex and the line list already exist. It holds this until the destructor removes
    // it by id_.
    id_ = engine::EngineLog::AddSink([this](engine::LogLevel type, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.push_back({type, std::string(line)});
    });
  }
  ~LogCapture() { engine::EngineLog::RemoveSink(id_); }

  size_t errors() const { return Count(engine::LogLevel::Error); }
  size_t Count(engine::LogLevel type) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_) n += l.type == type;
    return n;
  }
  // Lines of the type that contain the text.
  size_t Count(engine::LogLevel type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_) n += l.type == type && l.text.find(text) != std::string::npos;
    return n;
  }

 private:
  struct Line {
    engine::LogLevel type;
    std::string text;
  };
  int id_ = 0;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace transport_test
