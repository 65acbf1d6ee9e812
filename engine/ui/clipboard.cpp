/*
 * Keeps one string for the process; a mutex guards it, and readers get their own copy.
 */
#include "engine/ui/clipboard.h"

#include <mutex>

namespace engine {

namespace {
std::mutex clipMutex;
std::string clipText;
}  // namespace

std::string Clipboard::GetText() {
  std::lock_guard lock(clipMutex);
  return clipText;
}

void Clipboard::SetText(std::string_view text) {
  std::lock_guard lock(clipMutex);
  clipText = text;
}

}  // namespace engine
