/*
 * Edits a UTF-8 string one whole character at a time, under a filter and a length limit. Set,
 * typed and injected text is built by Append, which asks Allowed about each character, and the
 * result is stored only if it differs. Refresh then brings the label and the placeholder up to
 * date before valueChanged is raised. Typing and deleting need the focus that BeginEdit gives and
 * EndEdit takes away.
 */
#include "engine/ui/text_input.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Length in bytes of the UTF-8 sequence starting with byte c (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether character c (a whole UTF-8 sequence `ch`, first byte `lead`) may follow `text` for
// the content type.
bool Allowed(TextInput::InputKind type, std::string_view text, std::string_view ch) {
  using C = TextInput::InputKind;
  const unsigned char lead = static_cast<unsigned char>(ch.front());
  const char c = ch.front();
  const bool ascii = lead < 0x80;
  switch (type) {
    case C::Standard:
    case C::Corrected:
    case C::Password:
    case C::Custom:
      return true;
    case C::Integer:
    case C::Pin:
      // Here text is what was accepted so far, so "a-5" becomes "-5" for Integer: the letter is
      // refused and the minus still comes first.
      if (c == '-') return type == C::Integer && text.empty();
      return IsAsciiDigit(lead);
    case C::Decimal:
      if (c == '-') return text.empty();
      if (c == '.') return text.find('.') == std::string_view::npos;
      return IsAsciiDigit(lead);
    case C::Alphanumeric:
      return ascii && (IsAsciiDigit(lead) || IsAsciiLetter(lead));
    case C::Name:
      // Letters of any script, single spaces and apostrophes.
      if (c == ' ' || c == '\'') return !text.empty() && text.back() != ' ' && text.back() != '\'';
      return !ascii || IsAsciiLetter(lead);
    case C::EmailAddress: {
      if (!ascii) return false;
      if (IsAsciiDigit(lead) || IsAsciiLetter(lead)) return true;
      if (c == '@') return text.find('@') == std::string_view::npos;
      if (c == '.') return !text.empty() && text.back() != '.';
      return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
    }
  }
  return true;
}

}  // namespace

int TextInput::Utf16Length(std::string_view utf8) {
  int units = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = SequenceLength(static_cast<unsigned char>(utf8[i]));
    // A four-byte sequence lies beyond the basic plane and takes a surrogate pair in UTF-16.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

std::string TextInput::Append(std::string base, std::string_view typed) const {
  int units = Utf16Length(base);
  for (size_t i = 0; i < typed.size();) {
    // A sequence cut short at the end of the input is taken with the bytes that remain.
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    std::string_view ch = typed.substr(i, n);
    i += n;
    const int cost = n == 4 ? 2 : 1;
    // With a limit of 3 and two units used, a four-byte character would reach 4, so the text ends
    // there; shorter characters after it are not tried.
    if (characterLimit_ > 0 && units + cost > characterLimit_) break;
    if (lineMode == LineMode::OneLine && (ch == "\n" || ch == "\r")) continue;
    if (!Allowed(inputKind_, base, ch)) continue;
    base += ch;
    units += cost;
  }
  return base;
}

void TextInput::SetTextInternal(std::string_view value, bool notify) {
  std::string next = Append({}, value);
  if (next == text_) return;
  text_ = std::move(next);
  Refresh();
  if (notify) valueChanged.Invoke(text_);
}

void TextInput::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  SetTextInternal(std::string(text_), true);
}

void TextInput::SetInputKind(InputKind type) {
  inputKind_ = type;
  // The present text passes through the new filter: "a1b2" switched to Integer becomes "12" and
  // raises the event.
  SetTextInternal(std::string(text_), true);
}

void TextInput::BeginEdit() {
  if (!Reacts()) return;
  focused_ = true;
}

void TextInput::EndEdit() {
  if (!focused_) return;
  // Cleared before the event, so an EndEdit called from a listener returns at once.
  focused_ = false;
  onEditEnded.Invoke(text_);
}

void TextInput::ProcessTyping(std::string_view typed) {
  if (!focused_ || readOnly || !Reacts()) return;
  size_t brk = lineMode == LineMode::ManyLinesNewline ? std::string_view::npos : typed.find_first_of("\r\n");
  // Only the part before the break is typed; the break and what follows it are dropped.
  std::string next = Append(text_, typed.substr(0, brk));
  Ref<TextInput> self(this);  // a change listener may destroy the field
  if (next != text_) {
    text_ = std::move(next);
    Refresh();
    valueChanged.Invoke(text_);
  }
  if (self && brk != std::string_view::npos) EndEdit();
}

void TextInput::Backspace() {
  if (!focused_ || readOnly || text_.empty()) return;
  // Continuation bytes have the form 10xxxxxx. Walking back to the first byte of another form
  // removes the whole character, such as both bytes of an accented Latin letter.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  Refresh();
  valueChanged.Invoke(text_);
}

void TextInput::OnTextInput(std::string_view typed) {
  BeginEdit();
  if (!focused_ || readOnly) return;
  SetTextInternal(typed, true);
}

void TextInput::OnDeactivate() {
  if (focused_) EndEdit();
}

void TextInput::Refresh() {
  if (auto* t = shownText.get()) {
    if (inputKind_ == InputKind::Password || inputKind_ == InputKind::Pin) {
      int count = 0;
      // Counting the bytes that are not continuation bytes gives one asterisk per character.
      for (unsigned char c : text_) count += (c & 0xC0) != 0x80;
      t->text = std::string(static_cast<size_t>(count), '*');
    } else {
      t->text = text_;
    }
  }
  if (auto* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine
