/*
 * Turns messages and exceptions into text and sends them through Write, which delivers under one
 * process-wide mutex. The same mutex guards the sink list and the id counter, so adding, removing
 * and writing exclude one another. Exception text is built before the lock is taken.
 */
#include "engine/core/engine_log.h"

#include "engine/core/object.h"

#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace engine {

namespace {
struct SinkEntry {
  int id;
  EngineLog::Sink sink;
};

// Function-local static, built on first use, so logging also works from another file's static
// initializers.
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
  // Rethrowing a null exception_ptr is undefined, so null is answered first.
  if (!e) return "unknown exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return DemangleTypeName(typeid(ex)) + ": " + ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

const char* LogLevelName(LogLevel type) {
  switch (type) {
    case LogLevel::Log: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void EngineLog::Write(LogLevel type, std::string_view message) {
  std::lock_guard lock(LogMutex());
  if (Sinks().empty()) {
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(type), static_cast<int>(message.size()),
                 message.data());
    return;
  }
  for (auto& s : Sinks()) s.sink(type, message);
}

void EngineLog::Log(std::string_view message) { Write(LogLevel::Log, message); }
void EngineLog::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void EngineLog::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void EngineLog::LogException(const std::exception& e) {
  Write(LogLevel::Exception, DemangleTypeName(typeid(e)) + ": " + e.what());
}

void EngineLog::LogException(std::exception_ptr e) { Write(LogLevel::Exception, Describe(e)); }

void EngineLog::LogException(std::string_view context, std::exception_ptr e) {
  Write(LogLevel::Exception, std::string(context) + ": " + Describe(e));
}

int EngineLog::AddSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  // Ids count up from 1 and are not reused after a removal.
  int id = ++NextSinkId();
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void EngineLog::RemoveSink(int id) {
  // Waits for a Write in progress, so the sink is not called once this returns.
  std::lock_guard lock(LogMutex());
  std::erase_if(Sinks(), [id](const SinkEntry& s) { return s.id == id; });
}

}  // namespace engine
