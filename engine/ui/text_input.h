// A text input. The player's typing arrives through the injection: a click gives the focus,
// typed text replaces the content as the keyboard's edit box does, submitting ends the edit
// (ProcessTyping and EndEdit do the same from code). The character limit counts
// UTF-16 code units, as the phone's text engine does: most characters, Chinese included, count
// one; characters beyond the basic plane count two and are never split. The content type
// filters what may be typed and set. valueChanged is raised only when the text really
// changes; onEditEnded when the field loses the focus.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/control_base.h"
#include "engine/ui/text.h"
#include "engine/ui/action_list.h"

namespace engine {

class TextInput : public ControlBase, public ITapTarget, public ITextTarget {
 public:
  enum class InputKind {
    Standard, Corrected, Integer, Decimal, Alphanumeric, Name, EmailAddress,
    Password, Pin, Custom,
  };
  enum class LineMode { OneLine, ManyLinesSubmit, ManyLinesNewline };

  ActionList<const std::string&> valueChanged;
  ActionList<const std::string&> onEditEnded;
  // Shows the text (asterisks for Password and Pin).
  Ref<Text> shownText;
  // Shown (enabled) while the text is empty.
  Ref<Graphic> placeholder;

  // A copy refers to the parts of its own tree.
  void RelinkCopy(const CopyOf& copyOf) override {
    ControlBase::RelinkCopy(copyOf);
    Relink(shownText, copyOf);
    Relink(placeholder, copyOf);
  }

  LineMode lineMode = LineMode::OneLine;
  bool readOnly = false;

  const std::string& text() const { return text_; }
  // Sets the text as a program does: filtered by the content type, cut at the limit.
  void SetText(std::string_view value) { SetTextInternal(value, true); }
  void SetTextQuietly(std::string_view value) { SetTextInternal(value, false); }

  // 0: no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  InputKind inputKind() const { return inputKind_; }
  void SetInputKind(InputKind type);

  bool isFocused() const { return focused_; }
  void BeginEdit();
  // Ends the edit: onEditEnded with the text.
  void EndEdit();
  // Types at the end of the text, as the keyboard would; ignored without the focus or when
  // read-only. A line break in a single-line field ends the edit instead.
  void ProcessTyping(std::string_view typed);
  // Deletes the last character.
  void Backspace();

  // UTF-16 code units of a UTF-8 text.
  static int Utf16Length(std::string_view utf8);

  void OnTap(PointerEvent&) override { BeginEdit(); }
  // Typed text replaces the content (filtered, within the limit); the field takes the focus.
  void OnTextInput(std::string_view typed) override;
  void OnSubmitText() override { EndEdit(); }
  bool HidesText() const override { return inputKind_ == InputKind::Password || inputKind_ == InputKind::Pin; }
  void Start() override { Refresh(); }
  void OnDeactivate() override;

 private:
  void SetTextInternal(std::string_view value, bool notify);
  // The allowed part of `typed` appended to `base` within the limit.
  std::string Append(std::string base, std::string_view typed) const;
  void Refresh();

  std::string text_;
  int characterLimit_ = 0;
  InputKind inputKind_ = InputKind::Standard;
  bool focused_ = false;
};

}  // namespace engine
