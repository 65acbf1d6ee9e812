/*
 * Routes log messages to the registered sinks, or to stderr while there is none. The Log,
 * LogWarning, LogError and LogException calls all end in Write, the exception ones after turning
 * the exception into its type name and message. One mutex guards both the sink list and the calls
 * to the sinks, so messages from several threads reach a sink one at a time. A sink therefore must
 * not log or add or remove sinks itself: the mutex is not recursive.
 */
#include "engine/core/debug.h"

#include "engine/core/object.h"

#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace engine {

namespace {
struct SinkEntry {
  int id;
  Debug::Sink sink;
};

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> s;
  return s;
}
int& NextSinkId() {
  static int id = 0;
  return id;
}

std::string Describe(std::exception_ptr e) {
  if (!e) return "unknown exception";
  try {
    // Rethrowing is how the type behind the pointer is reached; what is not a std::exception has
    // no message to read.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return DemangleTypeName(typeid(ex)) + ": " + ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
  }
  return "?";
}

void Debug::Write(LogType type, std::string_view message) {
  std::lock_guard lock(LogMutex());
  if (Sinks().empty()) {
    // A string_view need not end in a null byte, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                 message.data());
    return;
  }
  for (auto& s : Sinks()) s.sink(type, message);
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::LogException(const std::exception& e) {
  Write(LogType::Exception, DemangleTypeName(typeid(e)) + ": " + e.what());
}

void Debug::LogException(std::exception_ptr e) { Write(LogType::Exception, Describe(e)); }

void Debug::LogException(std::string_view context, std::exception_ptr e) {
  Write(LogType::Exception, std::string(context) + ": " + Describe(e));
}

int Debug::AddSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  // Ids start at 1 and are not reused, so 0 can stand for no sink.
  int id = ++NextSinkId();
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Debug::RemoveSink(int id) {
  std::lock_guard lock(LogMutex());
  std::erase_if(Sinks(), [id](const SinkEntry& s) { return s.id == id; });
}

}  // namespace engine
