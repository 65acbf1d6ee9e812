/*
 * Lets the player pick a count from 1 up to a maximum and hands it to a callback. OpenCountPage
 * settles the cases that need no choice and otherwise calls Show on the registered instance. The
 * plus and less buttons and the text field all change curNum, and Confirm passes it on; a tap on
 * the background hides the page without calling the action. OnWake must have run before the page
 * can open, as it sets instance and wires the controls.
 */
#include "shell/widgets/count_page.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "shell/host_widgets/btn_press.h"

namespace {

// A 64-bit decimal number with optional sign and surrounding white space, or nothing.
std::optional<int64_t> ParseInt64(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must reach the end of the text: "12a" is refused, as is a value beyond 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string PathOf(engine::Transform* node, const char* path) {
  engine::Transform* child = node->Find(path);
  return child ? child->sceneObject()->Path() : std::string();
}

}  // namespace

void CountPage::OpenCountPage(Action action, int64_t cur, int64_t maxVal) {
  if (maxVal <= 0) {
    engine::EngineLog::Log(fmt::format("CountPage: a maximum of {} leaves nothing to count", maxVal));
    return;
  }
  // With a maximum of 1 there is nothing to choose, so the action runs at once and no page is
  // needed.
  if (maxVal == 1) {
    if (action) action(1);
    return;
  }
  CountPage* page = instance.get();
  if (!page) {
    engine::EngineLog::LogError("CountPage: the count page does not exist; nothing is counted");
    return;
  }
  page->Show(std::move(action), cur, maxVal);
}

void CountPage::OnWake() {
  instance = this;
  engine::Transform* t = transform();
  engine::Ref<CountPage> self(this);
  if (engine::Transform* bg = Utils::Find<engine::Transform>(t, "bg")) {
    Extend::Btn(bg, [self] {
      if (self) self->sceneObject()->SetShown(false);
    });
  }
  numText = Utils::Find<engine::TextInput>(t, "page/num");
  if (numText) {
    numText->SetText(std::to_string(curNum));
    numText->onEditEnded.AddListener([self](const std::string& typed) {
      if (self) self->EditEnded(typed);
    });
  }
  // Wires a button so that its press callback runs the given move; the end of the press sets step
  // back to 1, so the next press starts slowly again.
  auto hold = [&](const char* path, void (CountPage::*move)()) {
    engine::Transform* button = Utils::Find<engine::Transform>(t, path);
    if (!button) return;
    auto* press = dynamic_cast<BtnPress*>(Utils::OnPress(button, [self, move] {
      if (self) (self.get()->*move)();
    }, kPressGapMills));
    if (press) press->OnPressCancel([self] {
      if (self) self->step = 1;
    });
  };
  hold("page/plus", &CountPage::Plus);
  hold("page/less", &CountPage::Less);
  if (engine::Transform* btn = Utils::Find<engine::Transform>(t, "page/btn")) {
    Extend::Btn(btn, [self] {
      if (self) self->Confirm();
    });
  }
  sceneObject()->SetShown(false);
}

void CountPage::OnTeardown() {
  // Clears the pointer only if it is this page, so that tearing down an older page leaves a newer
  // one registered.
  if (instance.get() == this) instance = nullptr;
}

void CountPage::Show(Action action, int64_t cur, int64_t maxVal) {
  maxNum = std::min(maxVal, kMaxCount);
  minNum = 1;
  // Needs minNum <= maxNum; OpenCountPage lets only maxima of 2 or more through. With a maximum of
  // 20, a cur of 0 becomes 1 and a cur of 50 becomes 20.
  curNum = std::clamp(cur, minNum, maxNum);
  btnEvent = std::move(action);
  step = 1;
  ShowNum();
  transform()->MoveToLast();
  sceneObject()->SetShown(true);
  engine::Transform* t = transform();
  engine::Notices::Post(kNoticeKind, fmt::format("数量 {} (1-{})", curNum, maxNum) +
                                         engine::Notices::Control("num", PathOf(t, "page/num")) +
                                         engine::Notices::Control("plus", PathOf(t, "page/plus")) +
                                         engine::Notices::Control("less", PathOf(t, "page/less")) +
                                         engine::Notices::Control("btn", PathOf(t, "page/btn")) +
                                         engine::Notices::Control("bg", PathOf(t, "bg")));
}

void CountPage::ShowNum() {
  if (numText) numText->SetText(std::to_string(curNum));
}

void CountPage::Plus() {
  // The step grows with every call, so a long press speeds up: from 1 the count goes 2, 4, 7, 11,
  // until maxNum stops it.
  curNum += step;
  step += 1;
  curNum = std::min(curNum, maxNum);
  ShowNum();
}

void CountPage::Less() {
  // Shares step with Plus: from 11 and a fresh step the count goes 10, 8, 5, 1 and stays at
  // minNum.
  curNum -= step;
  step += 1;
  curNum = std::max(curNum, minNum);
  ShowNum();
}

void CountPage::Confirm() {
  sceneObject()->SetShown(false);
  if (btnEvent) btnEvent(curNum);
  curNum = 1;
  ShowNum();
}

void CountPage::EditEnded(const std::string& typed) {
  // Unreadable text counts as 0 and so ends as 1, like zero and negative numbers. With a maximum
  // of 20, "50" gives 20, but a number too long for 64 bits is unreadable and gives 1.
  int64_t value = ParseInt64(typed).value_or(0);
  value = std::min(value, maxNum);
  if (value <= 0) value = 1;
  curNum = value;
  // Writes the corrected number back over what was typed.
  ShowNum();
}
