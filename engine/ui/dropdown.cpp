/*
 * Keeps the chosen index, the open state and the caption in step. A tap opens the list,
 * ChooseOption closes it and passes the index to Set, and Set refreshes the caption before
 * listeners run.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::Set(int v, bool notify) {
  // With 3 options, 7 becomes 2 and -4 becomes 0.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshCaption();
  if (notify) valueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<Choice>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshCaption();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshCaption();
}

void Dropdown::RefreshCaption() {
  // An index outside the options gives an empty caption and no image.
  const Choice* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
  if (auto* t = captionText.get()) t->text = shown ? shown->text : std::string();
  if (auto* i = captionImage.get()) {
    i->sprite = shown ? shown->image : nullptr;
    i->SetEnabled(i->sprite != nullptr);
  }
}

void Dropdown::Show() {
  if (Reacts()) expanded_ = true;
}

void Dropdown::ChooseOption(int index) {
  if (!expanded_ || !Reacts()) return;
  // Closed before the value changes, so listeners already see a closed list.
  Hide();
  SetValue(index);
}

void Dropdown::OnTap(PointerEvent&) {
  if (expanded_)
    Hide();
  else
    Show();
}

}  // namespace engine
