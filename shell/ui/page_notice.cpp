#include "shell/ui/page_notice.h"

#include <set>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"

namespace {

// A few texts, each cut to a length a line holds.
constexpr size_t kTexts = 3;
constexpr size_t kTextLength = 24;  // characters

bool IsTitle(std::string_view name) {
  return name == "title" || name == "Title" ||
         (name.size() > 5 && name.substr(name.size() - 5) == "Title");
}

// A name the console can take for a control: one word, no path step.
bool IsControlName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t\n[]/#:") == std::string_view::npos;
}

// The text as one short line: blanks and line breaks run together into one space, cut to
// kTextLength characters.
std::string Short(std::string_view text) {
  std::string out;
  size_t characters = 0;
  bool blank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts && characters == kTextLength) {
      out += "…";
      break;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
    characters += starts;
  }
  return out;
}

// The drawn text an object shows, plain, or "".
std::string TextOf(const engine::SceneObject& go) {
  const auto* text = go.GetComponent<engine::Text>();
  return text && text->enabled() ? Short(text->plainText()) : std::string();
}

// Whether a child is one of the rows copied from one template: it shares its name with a
// sibling.
bool IsRow(const engine::Transform& child) {
  const engine::Transform* parent = child.parent();
  if (!parent) return false;
  int same = 0;
  for (const engine::Transform* sibling : parent->children())
    if (sibling->sceneObject()->name == child.sceneObject()->name) ++same;
  return same > 1;
}

struct Reading {
  std::string title;
  std::vector<std::string> texts;
  std::vector<std::string> tabs;
  engine::NoticeText controls;
  std::set<std::string, std::less<>> named;
  std::set<const engine::SceneObject*> lists;  // contents of scroll views: their rows are not read

  void Name(const std::string& name, const engine::SceneObject& target) {
    if (!IsControlName(name) || !named.insert(name).second) return;
    controls += engine::Notices::Control(name, target.Path());
  }

  void Tab(const engine::TabGroup& group) {
    for (engine::Toggle* toggle : group.TogglesOn()) {
      const engine::SceneObject& go = *toggle->sceneObject();
      if (!go.shownInTree()) continue;
      // The tab by the label the player reads on it, else by its step.
      std::string label;
      for (const engine::Transform* child : go.transform()->children())
        if (child->sceneObject()->shownInTree() && (label = TextOf(*child->sceneObject())).size()) break;
      tabs.push_back(label.empty() ? go.PathStep() : label);
    }
  }

  void Read(const engine::SceneObject& go) {
    if (!go.shownInTree() || lists.count(&go)) return;
    if (const auto* group = go.GetComponent<engine::TabGroup>()) Tab(*group);
    if (std::string text = TextOf(go); !text.empty()) {
      if (title.empty() && IsTitle(go.name)) title = text;
      else if (texts.size() < kTexts) texts.push_back(std::move(text));
    }
    const auto* button = go.GetComponent<engine::Button>();
    if ((button && button->enabled()) || go.GetComponent<engine::Toggle>() || go.GetComponent<engine::TextInput>())
      Name(go.name, go);
    // A list is named once, by its scroll view, for "pick"; its rows are not read.
    if (const auto* view = go.GetComponent<engine::ScrollView>(); view && view->content) {
      const engine::SceneObject* content = view->content->sceneObject();
      lists.insert(content);
      if (content->shownInTree()) Name(go.name, *content);
    }
    for (const engine::Transform* child : go.transform()->children()) {
      if (!IsRow(*child)) {
        Read(*child->sceneObject());
      } else if (child->sceneObject()->shownInTree()) {
        Name(go.name, go);  // children copied from one template: a list, for "pick"
      }
    }
  }
};

}  // namespace

namespace PageNotice {

engine::NoticeText Line(const engine::SceneObject& page) {
  Reading reading;
  reading.Read(page);
  std::string line;
  auto add = [&line](const std::string& part) { line += (line.empty() ? "" : " ") + part; };
  if (!reading.title.empty()) add(reading.title);
  else
    for (const std::string& text : reading.texts) add(text);
  if (line.empty()) add(page.name);
  for (const std::string& tab : reading.tabs) add("tab " + tab);
  return engine::NoticeText(line) + reading.controls;
}

void Post(const engine::SceneObject& page) { engine::Notices::Post(engine::Notices::kPage, Line(page)); }

}  // namespace PageNotice
