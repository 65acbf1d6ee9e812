/*
 * Checks that interface controls can be built from JSON templates, and that rich text markup is
 * read correctly for players and for terminals. The template tests parse a JSON string,
 * instantiate it as live objects, then compare component fields and drive the result with harness
 * clicks and typing. Templates with bad field values must still parse, and fail with a located
 * message when instantiated. The markup tests need no scene: they run tables of input and expected
 * output through the two text conversions.
 */
#include "engine/core/console_presenter.h"
#include "engine/core/rich_text.h"
#include "engine/core/object_template.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// The two toggles reach the same TabGroup in different ways: ".." is the parent node, while
// "/tabs" starts at the template's root, login. Sprites and shownText are likewise given as
// strings, so "Text" under pwd must name its child node.
constexpr const char* kLoginTemplate = R"({
  "name": "login",
  "components": [{"type": "RectNode"}, {"type": "Canvas", "drawOrder": 3}],
  "children": [
    {"name": "tabs", "components": [{"type": "RectNode"}, {"type": "TabGroup"},
                                    {"type": "RowStack", "spacing": 5, "padding": [1, 2, 3, 4]}],
     "children": [
       {"name": "a", "components": [{"type": "RectNode"}, {"type": "Image", "sprite": "common_p/tab"},
                                    {"type": "Toggle", "turnedOn": false, "group": ".."}]},
       {"name": "b", "components": [{"type": "RectNode"}, {"type": "Image"},
                                    {"type": "Toggle", "turnedOn": true, "group": "/tabs"}]}]},
    {"name": "pwd", "components": [{"type": "RectNode"}, {"type": "Image", "imageType": "Filled", "fillPart": 2},
                                   {"type": "TextInput", "inputKind": "Password", "characterLimit": 16,
                                    "shownText": "Text"}],
     "children": [{"name": "Text", "components": [{"type": "RectNode"},
                                                  {"type": "Text", "fontSize": 30, "alignment": "MiddleCenter"}]}]},
    {"name": "title", "components": [{"type": "RectNode"}, {"type": "Text", "text": "<color=#00a0e9>账号</color>"}]},
    {"name": "go", "components": [{"type": "RectNode"}, {"type": "Button", "acceptsInput": false}]}
  ]})";

TEST_F(UiTest, TemplatesCarryTheToolkitWithItsFields) {
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("login", kLoginTemplate, &error);
  ASSERT_TRUE(tpl) << error;
  engine::SceneObject* root = tpl->Instantiate(canvas_->transform(), &error);
  ASSERT_TRUE(root) << error;
  h_.Frames(1);

  auto* a = root->transform()->Find("tabs/a")->sceneObject();
  auto* b = root->transform()->Find("tabs/b")->sceneObject();
  auto* group = root->transform()->Find("tabs")->sceneObject()->GetComponent<engine::TabGroup>();
  // Only b starts turned on, so finding it here shows that "/tabs" resolved to this group.
  EXPECT_EQ(group->TogglesOn(), std::vector<engine::Toggle*>{b->GetComponent<engine::Toggle>()});
  EXPECT_EQ(a->GetComponent<engine::Image>()->spriteName(), "common_p/tab");
  // Turning a on must turn b off, which happens only if ".." put a in the same group as b.
  h_.Click("Canvas/login/tabs/a");
  EXPECT_TRUE(a->GetComponent<engine::Toggle>()->turnedOn());
  EXPECT_FALSE(b->GetComponent<engine::Toggle>()->turnedOn());

  auto* layout = root->transform()->Find("tabs")->sceneObject()->GetComponent<engine::RowStack>();
  EXPECT_EQ(layout->spacing, 5);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(layout->padding, (engine::SideOffsets{1, 2, 3, 4}));

  auto* pwd = root->transform()->Find("pwd")->sceneObject();
  // The template asks for 2, and the fill is held to an upper bound of 1.
  EXPECT_EQ(pwd->GetComponent<engine::Image>()->fillPart(), 1.0f);
  EXPECT_EQ(pwd->GetComponent<engine::Image>()->type, engine::Image::Type::Filled);
  auto* label = root->transform()->Find("pwd/Text")->sceneObject()->GetComponent<engine::Text>();
  EXPECT_EQ(label->alignment, engine::TextAlign::MiddleCenter);
  auto* title = root->transform()->Find("title")->sceneObject()->GetComponent<engine::Text>();
  EXPECT_EQ(title->plainText(), "账号");
  // The closing quote and line break in the searched text make the match fail if colour tags
  // surround the title.
  EXPECT_NE(engine::ConsolePresenter::Tree("Canvas/login").find("title \"账号\"\n"), std::string::npos)
      << "the tree shows the text as the player reads it";
  // Six characters are typed, below the limit of 16, so the linked label shows six asterisks
  // instead of the text.
  h_.Type("Canvas/login/pwd", "secret");
  EXPECT_EQ(label->text, "******");

  EXPECT_FALSE(root->transform()->Find("go")->sceneObject()->GetComponent<engine::Button>()->acceptsInput());
}

// The expected message runs template name, node path, field, reason: "w: w/t: group: ..." is
// template w, node t under root w.
TEST_F(UiTest, BadToolkitFieldsNameTheTemplateAndNode) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"name": "w", "components": [{"type": "Image", "imageType": "Wobbly"}]})", "w: w: imageType: unknown value Wobbly"},
      {R"({"name": "w", "children": [{"name": "t", "components": [{"type": "Toggle", "group": "nowhere"}]}]})",
       "w: w/t: group: no TabGroup at nowhere"},
      {R"({"name": "w", "components": [{"type": "Button", "shownGraphic": "x"}]})",
       "w: w: shownGraphic: nothing of the right kind at x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse("w", c.json, &error);
    // These mistakes are well-formed JSON, so parsing succeeds; the unknown value or unresolved
    // reference is reported only by Instantiate, which then returns null.
    ASSERT_TRUE(tpl) << error;
    EXPECT_EQ(tpl->Instantiate(nullptr, &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(TextTest, StripTagsKeepsWhatThePlayerReads) {
  // Only recognised tags are removed, even when left unclosed. Spaced angle brackets, unknown tags
  // and a tag cut off before its ">" stay as ordinary text.
  const std::pair<const char*, const char*> cases[] = {
      {"<color=#00a0e9>蓝</color>字", "蓝字"},
      {"<size=30><b>大</b></size>", "大"},
      {"a < b > c", "a < b > c"},
      {"<unknown>x</unknown>", "<unknown>x</unknown>"},
      {"<color=red>未闭合", "未闭合"},
      {"<color", "<color"},
  };
  for (const auto& [rich, plain] : cases) EXPECT_EQ(engine::Text::StripTags(rich), plain) << rich;
}

// On a terminal the markup becomes colour codes: each end of a colour goes back to the colour
// around it, and whatever is left open is reset at the end.
TEST(TextTest, MarkupForATerminalColoursWhatItMarks) {
  // These are 24-bit foreground codes, so #00a0e9 becomes 0;160;233; code 39 restores the
  // terminal's default foreground.
  const std::string red = "\x1b[38;2;255;0;0m", blue = "\x1b[38;2;0;160;233m", plain = "\x1b[39m";
  // An unknown colour still opens a level, taking the surrounding red, so its closing tag doesn't
  // end the outer one early. Nested bold emits codes only at the outermost pair, since code 22
  // would end bold for y too soon. Closing tags with nothing open vanish, and size has no terminal
  // form, so only its text remains.
  const std::pair<std::string, std::string> cases[] = {
      {"<color=red>等级不足</color>", red + "等级不足" + plain},
      {"<color=#00a0e9>蓝</color>字", blue + "蓝" + plain + "字"},
      {"<color=#00A0E9FF>蓝</color>", blue + "蓝" + plain},
      {"<color=\"red\">a</color>", red + "a" + plain},
      {"<color=red>a<color=#00a0e9>b</color>c</color>", red + "a" + blue + "b" + red + "c" + plain},
      {"<color=red>a<color=nope>b</color>c</color>", red + "a" + red + "b" + red + "c" + plain},
      {"<b>粗</b><i>斜</i>", "\x1b[1m粗\x1b[22m\x1b[3m斜\x1b[23m"},
      {"<b><b>x</b>y</b>", "\x1b[1mxy\x1b[22m"},
      {"<color=red>未闭合", red + "未闭合\x1b[0m"},
      {"</color></b>x", "x"},
      {"<size=30>大</size>", "大"},
      {"a < b > c <unknown>", "a < b > c <unknown>"},
  };
  for (const auto& [rich, shown] : cases) EXPECT_EQ(engine::RichText::ForTerminal(rich), shown) << rich;
}

}  // namespace
