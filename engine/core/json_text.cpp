#include "engine/core/json_text.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace engine {

namespace {

// The library's description of a failure, cut down to what it says about the text's form. Its
// messages quote the token read last ("; last read: '...'") and a number that overflowed, and
// name an unescaped control character: all of that is input, and none of it is kept.
std::string ReasonOf(int id, std::string_view what, bool isParseError) {
  if (!isParseError) return id == 406 ? "number out of range" : "unreadable JSON";
  // "[json.exception.parse_error.101] parse error at line 1, column 2: <reason>"
  size_t start = what.find("parse error");
  start = start == std::string_view::npos ? std::string_view::npos : what.find(": ", start);
  std::string_view reason = start == std::string_view::npos ? std::string_view("unreadable JSON") : what.substr(start + 2);
  std::string_view expected;
  if (size_t echo = reason.find("; last read: '"); echo != std::string_view::npos) {
    // What the parser wanted instead, when it said: one of its fixed token names.
    static constexpr std::array<std::string_view, 16> kTokens = {
        "<uninitialized>", "true literal", "false literal", "null literal",  "string literal",
        "number literal",  "'['",          "'{'",           "']'",           "'}'",
        "':'",             "','",          "<parse error>", "end of input",  "'[', '{', or a literal",
        "unknown token"};
    for (std::string_view token : kTokens) {
      const std::string suffix = "; expected " + std::string(token);
      if (reason.size() - echo > suffix.size() && reason.ends_with(suffix)) {
        expected = reason.substr(reason.size() - suffix.size());
        break;
      }
    }
    reason = reason.substr(0, echo);
  }
  std::string out(reason);
  if (size_t control = out.find("control character"); control != std::string::npos)
    out = out.substr(0, control) + "control character must be escaped";
  return out + std::string(expected);
}

// The byte offset at which the text's nesting first goes deeper than kMaxJsonDepth.
size_t OffsetOfDepth(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return text.size();
}

// Builds the value as the library's own reader does, counting the depth and keeping the place
// and reason of a failure instead of throwing.
template <class Json>
class Reader {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  explicit Reader(Json& out) : base_(out, false) {}

  bool null() { return base_.null(); }
  bool boolean(bool v) { return base_.boolean(v); }
  bool number_integer(number_integer_t v) { return base_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return base_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return base_.number_float(v, s); }
  bool string(string_t& v) { return base_.string(v); }
  bool binary(binary_t& v) { return base_.binary(v); }
  bool key(string_t& v) { return base_.key(v); }
  bool start_object(std::size_t n) { return Deeper() && base_.start_object(n); }
  bool end_object() {
    --depth_;
    return base_.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && base_.start_array(n); }
  bool end_array() {
    --depth_;
    return base_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*the last token: input*/, const Exception& ex) {
    failed_ = true;
    offset_ = position;
    reason_ = ReasonOf(ex.id, ex.what(), std::is_base_of_v<nlohmann::detail::parse_error, Exception>);
    return false;
  }

  bool failed() const { return failed_; }
  bool tooDeep() const { return tooDeep_; }
  size_t offset() const { return offset_; }
  const std::string& reason() const { return reason_; }

 private:
  bool Deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    failed_ = tooDeep_ = true;
    reason_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }

  Base base_;
  size_t depth_ = 0;
  bool failed_ = false;
  bool tooDeep_ = false;
  size_t offset_ = 0;
  std::string reason_;
};

template <class Json>
bool Parse(std::string_view text, Json& out, JsonTextError& error) {
  Json value;
  Reader<Json> reader(value);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &reader) && !reader.failed();
  } catch (const nlohmann::json::exception&) {
    ok = false;
  }
  if (ok) {
    out = std::move(value);
    return true;
  }
  out = nullptr;
  error = JsonTextError{};
  error.offset = std::min(reader.tooDeep() ? OffsetOfDepth(text) : reader.offset(), text.size());
  error.reason = reader.failed() ? reader.reason() : "unreadable JSON";
  // The offset counts the byte that stopped the reader; the place is that byte.
  const size_t at = error.offset == 0 ? 0 : error.offset - 1;
  const std::string_view before = text.substr(0, at);
  error.line = 1 + static_cast<long>(std::count(before.begin(), before.end(), '\n'));
  const size_t newline = before.rfind('\n');
  error.column = static_cast<long>(at - (newline == std::string_view::npos ? 0 : newline + 1)) + 1;
  return false;
}

template <class Json>
bool ParseWithLine(std::string_view text, Json& out, std::string& error) {
  JsonTextError e;
  if (Parse(text, out, e)) return true;
  error = "line " + std::to_string(e.line) + ": " + e.reason;
  return false;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error) { return Parse(text, out, error); }
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error) {
  return Parse(text, out, error);
}
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  return ParseWithLine(text, out, error);
}
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  return ParseWithLine(text, out, error);
}

}  // namespace engine
