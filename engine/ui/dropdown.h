// A choice among options. A click opens (or closes) the list; choosing an option sets the value,
// closes the list and shows the option in the caption. valueChanged is raised only when the
// value really changes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/control_base.h"
#include "engine/ui/text.h"
#include "engine/ui/action_list.h"

namespace engine {

class Dropdown : public ControlBase, public ITapTarget {
 public:
  struct Choice {
    std::string text;
    SpritePtr image;
  };

  ActionList<int> valueChanged;
  Ref<Text> captionText;
  Ref<Image> captionImage;

  // A copy refers to the parts of its own tree.
  void RelinkCopy(const CopyOf& copyOf) override {
    ControlBase::RelinkCopy(copyOf);
    Relink(captionText, copyOf);
    Relink(captionImage, copyOf);
  }

  std::vector<Choice> options;

  int value() const { return value_; }
  // Clamped to the options; 0 without options.
  void SetValue(int v) { Set(v, true); }
  void SetValueQuietly(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<Choice>& more);
  void ClearOptions();
  // Writes the chosen option into the caption.
  void RefreshCaption();

  bool expanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }
  // The player picks option `index` from the open list.
  void ChooseOption(int index);

  // Opens the list, or closes it when open.
  void OnTap(PointerEvent& e) override;
  void Start() override { RefreshCaption(); }

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace engine
