#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace Serializer {

// A text field of a protocol record. It keeps null apart from the empty text, because the wire
// does: an empty text is left out of a body (and reads back as null), while a null text is sent
// as the byte count 0 (and reads back as the empty text).
class NullableString {
 public:
  NullableString() = default;  // null
  NullableString(std::nullptr_t) {}
  NullableString(const char* text) : mNull(text == nullptr), mText(text ? text : "") {}
  NullableString(std::string text) : mNull(false), mText(std::move(text)) {}
  NullableString(std::string_view text) : mNull(false), mText(text) {}

  bool IsNull() const { return mNull; }
  bool IsNullOrEmpty() const { return mNull || mText.empty(); }
  // The text; the empty text when null.
  const std::string& str() const { return mText; }
  const char* c_str() const { return mText.c_str(); }
  const char* data() const { return mText.data(); }
  size_t size() const { return mText.size(); }
  bool empty() const { return mText.empty(); }
  operator std::string_view() const { return mText; }

  // Null equals only null; a text equals the same text.
  friend bool operator==(const NullableString& a, const NullableString& b) = default;
  friend bool operator==(const NullableString& a, std::string_view b) { return !a.mNull && a.mText == b; }
  friend bool operator==(const NullableString& a, const std::string& b) { return !a.mNull && a.mText == b; }
  friend bool operator==(const NullableString& a, const char* b) {
    return b == nullptr ? a.mNull : (!a.mNull && a.mText == b);
  }

 private:
  bool mNull = true;
  std::string mText;
};

}  // namespace Serializer
