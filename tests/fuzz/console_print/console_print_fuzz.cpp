// Texts from outside (a bulletin, a chat line, an error's text, a server's name) as the console
// prints them: in a notice, alone or between the client's own words and controls; in the tree,
// as the text a label shows; and escaped, as the console echoes a name. Whatever line breaks,
// markup and control bytes the text holds, a reader of the console must be able to tell the
// client's lines from the text's:
//
// - no printed line that came from the text begins a notice: after the colour codes and the
//   invisible format characters at its start, it starts neither with "[" up to a "]" (the notice
//   kinds) nor with "> " (an echoed command), so the lines that follow a notice's first line are
//   set apart from it (indented);
// - the only control bytes printed are newlines, tabs and, with colours on, the colour codes;
// - an escaped text is a single line without any control byte;
// - a notice names no control but those its poster made (the framed notice's "close"), however
//   much the text reads like a " [name: path]" group, so no text can give a console name to a
//   path of its own.
//
// A terminal moves to a new line at a line feed, a carriage return, a vertical tab and a form
// feed; the lines are split at each.
//
// Input: one byte choosing where the text goes (a notice alone or framed, the tree, the
// escaped form), the notice kind and the colours, then the text.
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/console_presenter.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::ConsolePresenter;

enum class Way { Notice, Framed, Tree, Escaped };

constexpr const char* kKinds[] = {"toast", "alert", "chat", "page"};

std::ostringstream g_out, g_log;
ConsolePresenter* g_presenter = nullptr;
engine::Text* g_label = nullptr;
std::vector<std::pair<std::string, std::string>> g_controls;  // those of the last notice

void Init() {
  static harness::Harness h{[] {
    harness::HarnessOptions options;
    options.dataParent = Fuzz::Scratch();
    return options;
  }()};
  engine::UiComponents::Register();
  static ConsolePresenter presenter(g_out, g_log);
  g_presenter = &presenter;
  engine::SceneObject* board = engine::SceneObject::CreateUI("Board");
  engine::SceneObject* label = engine::SceneObject::CreateUI("Label");
  label->transform()->AttachTo(board->transform(), false);
  g_label = label->AddComponent<engine::Text>();
  engine::Notices::Subscribe([](const engine::Notice& n) { g_controls = n.controls; });
}

// The line without the colour codes (ESC [ digits and semicolons, then "m") and without the
// invisible format characters at its start (zero-width spaces and joiners, direction marks and
// embeddings, the word joiner and its kin, the byte order mark, the soft hyphen).
std::string Visible(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t j = i + 2;
      while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == ';')) ++j;
      if (j < line.size() && line[j] == 'm') {
        i = j + 1;
        continue;
      }
    }
    out += line[i++];
  }
  static constexpr std::string_view kInvisible[] = {
      "\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\x8D", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB",
      "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA0", "\xE2\x81\xA1", "\xE2\x81\xA2", "\xE2\x81\xA3",
      "\xE2\x81\xA4", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9", "\xEF\xBB\xBF", "\xC2\xAD",
      "\xCD\x8F", "\xE1\xA0\x8E"};
  std::string_view rest = out;
  for (bool found = true; found;) {
    found = false;
    for (std::string_view mark : kInvisible) {
      if (rest.starts_with(mark)) {
        rest.remove_prefix(mark.size());
        found = true;
      }
    }
  }
  return std::string(rest);
}

bool BeginsANotice(std::string_view line) {
  const std::string seen = Visible(line);
  return seen.starts_with("> ") || (seen.starts_with("[") && seen.find(']') != std::string::npos);
}

// The printed lines, split where a terminal starts a new one.
std::vector<std::string> Lines(std::string_view printed) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : printed) {
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Control bytes other than newline and tab, outside the colour codes (with colours on).
void CheckControls(std::string_view printed, bool colours) {
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto c = static_cast<unsigned char>(printed[i]);
    if (c == '\n' || c == '\t') continue;
    if (c == 0x1b && colours && i + 1 < printed.size() && printed[i + 1] == '[') {
      size_t j = i + 2;
      while (j < printed.size() && (std::isdigit(static_cast<unsigned char>(printed[j])) || printed[j] == ';')) ++j;
      if (j < printed.size() && printed[j] == 'm') {
        i = j;
        continue;
      }
    }
    Fuzz::Check(c >= 0x20 && c != 0x7f, "a control byte of the text reached the console");
  }
}

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const auto way = static_cast<Way>(data[0] & 3);
  const std::string kind = kKinds[(data[0] >> 2) & 3];
  const bool colours = (data[0] & 16) != 0;
  const std::string_view text = Fuzz::Text(data + 1, size - 1);

  if (way == Way::Escaped) {
    for (unsigned char c : ConsolePresenter::Escaped(text))
      Fuzz::Check(c >= 0x20 && c != 0x7f, "an escaped text holds a control byte or a line break");
    return;
  }
  g_presenter->SetColours(colours);
  g_out.str("");
  std::string printed;
  std::vector<std::string> lines;
  if (way == Way::Tree) {
    g_label->text = std::string(text);
    printed = ConsolePresenter::Tree("Board", colours);
    lines = Lines(printed);
  } else {
    const engine::NoticeText notice = way == Way::Framed ? "公告 " + std::string(text) +
                                                               engine::Notices::Control("close", "Canvas/login/bulletin/bg")
                                                         : engine::NoticeText(text);
    g_controls = {{"none", "posted"}};
    engine::Notices::Post(kind, notice);
    using Controls = std::vector<std::pair<std::string, std::string>>;
    const Controls own = way == Way::Framed ? Controls{{"close", "Canvas/login/bulletin/bg"}} : Controls{};
    Fuzz::Check(g_controls == own, "a notice names a control its poster did not make");
    printed = g_out.str();
    lines = Lines(printed);
    Fuzz::Check(!lines.empty() && lines.front().starts_with("[" + kind + "] "), "a notice was not printed as one");
    lines.erase(lines.begin());
  }
  CheckControls(printed, colours);
  for (const std::string& line : lines)
    Fuzz::Check(!BeginsANotice(line), "a line of an outside text begins a notice: " + ConsolePresenter::Escaped(line));
}

// Texts as the servers send them: markup, several lines, a chat row with a neutralised tag, and
// control bytes.
std::vector<Fuzz::Input> Seeds() {
  const std::vector<std::string> texts = {
      "<color=yellow>新服开启</color>\n今晚八点维护，预计一小时。",
      "<color=green>[龙城一区]</color> 11/15 15:30 <color=yellow>剑圣 Lv.12</color>: <\xE2\x80\x8B" "b>组队<\xE2\x80\x8B/b>",
      "<color=red>金币不足</color>",
      "服务器维护中\r\n请稍后再试\t(1/2)",
      "a\rb\x0b[c]\x0c> d\x1b[31m\x85\xC2\x85",
  };
  std::vector<Fuzz::Input> seeds;
  for (size_t i = 0; i < texts.size(); ++i) {
    for (const uint8_t way : {0, 1, 2, 3}) {
      Fuzz::Input in{static_cast<uint8_t>(way | ((i & 3) << 2) | ((i & 1) << 4))};
      in.insert(in.end(), texts[i].begin(), texts[i].end());
      seeds.push_back(std::move(in));
    }
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"\n", "\r\n", "\r", "\x0b", "\x0c", "[alert] ", "[toast] ", "[page] ", "> ", "<color=red>", "</color>",
          "<b>", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x80\xA8", "\xC2\x85", "\x1b[", " [yes: "};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"console_print", 1, Init, One, Seeds, Tokens};
  return target;
}
