/*
 * Stores each system line before posting it and raising the event, so a subscriber that reads the
 * list on the event already finds the new line there.
 */
#include "state/chat_state.h"

#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "foundation/event_manager.h"

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

}  // namespace

std::string ChatState::ShownAsTyped(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char c : typed) {
    out += c;
    // The "<" stays in place and the text grows by three bytes for each one, beyond the reserved
    // size.
    if (c == '<') out += kZeroWidthSpace;
  }
  return out;
}

void ChatState::PostLine(const std::string& richText) {
  engine::Notices::Post(kNotice, engine::Text::StripTags(richText));
}

void ChatState::AddSystemMsg(const std::string& line) {
  systemMsg.push_back(line);
  if (systemMsg.size() > kSystemLines) systemMsg.erase(systemMsg.begin());
  PostLine("系统: " + line);
  if (windowChannel == ChatKind::system) EventManager::Invoke(kSystemMsgEvent);
}
