// The engine log. Every line goes to the registered sinks (tests capture them, the console
// presenter prints them); with no sink registered lines go to standard error.
// Safe to call from any thread; sinks are called with the log lock held, one line at a time,
// so a sink must not log itself.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

const char* LogLevelName(LogLevel type);

class EngineLog {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Logs the exception's type and message.
  static void LogException(const std::exception& e);
  static void LogException(std::exception_ptr e);
  // Logs "context: what" for an exception caught around a callback.
  static void LogException(std::string_view context, std::exception_ptr e);
  static void Write(LogLevel type, std::string_view message);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

}  // namespace engine
