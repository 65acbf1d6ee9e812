// Two switches over the engine log. Log is on and carries a few error lines; LoggerHelper is off,
// so its operations do nothing. Nothing here writes files.
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/engine_log.h"
#include "foundation/host/process_state.h"

class Log {
 public:
  static inline bool show = true;

  // Each value as an error entry of its own, in order, while the switch is on.
  template <class... Values>
  static void Errors(const Values&... values) {
    if (!show) return;
    (engine::EngineLog::LogError(Text(values)), ...);
  }
  // Further values, when a caller gives some, are written as entries of their own as well.
  template <class Value, class... More>
  static void Error(const Value& value, const More&... more) {
    Errors(value, more...);
  }

 private:
  template <class V>
  static std::string Text(const V& v) {
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return std::string(std::string_view(v));
    } else {
      std::ostringstream out;
      out << v;
      return out.str();
    }
  }
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{show};
};

class LoggerHelper {
 public:
  static inline bool show = false;

  static void Error(std::string_view message) {
    if (show) engine::EngineLog::LogError(message);
  }
  static void Debug(std::string_view message) {
    if (show) engine::EngineLog::Log(message);
  }
  static void Warning(std::string_view message) {
    if (show) engine::EngineLog::LogWarning(message);
  }
  static void Except(const std::exception& e, std::string_view path) {
    if (!show) return;
    engine::EngineLog::LogException(e);
    engine::EngineLog::Log(path);
  }
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{show};
};
