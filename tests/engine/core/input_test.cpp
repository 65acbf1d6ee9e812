#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/console_input.h"
#include "engine/core/console_presenter.h"
#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/core/notices.h"
#include "engine/core/time.h"
#include "tests/support/harness/harness.h"

using engine::EventRouter;
using engine::SceneObject;
using engine::Input;
using engine::InputKey;

namespace {

struct Tappable : engine::BehaviourComponent, engine::ITouchDownTarget, engine::ITouchUpTarget,
                  engine::ITapTarget {
  std::string events;
  void OnTouchDown(engine::PointerEvent&) override { events += "D"; }
  void OnTouchUp(engine::PointerEvent&) override { events += "U"; }
  void OnTap(engine::PointerEvent& e) override {
    events += "C";
    pressedRaw = e.pressedObject;
    clickedAt = e.position;
  }
  SceneObject* pressedRaw = nullptr;
  engine::Vector2 clickedAt;
};

struct Field : engine::BehaviourComponent, engine::ITextTarget {
  std::string text;
  int submits = 0;
  void OnTextInput(std::string_view t) override { text = t; }
  void OnSubmitText() override { ++submits; }
};

struct Dragger : engine::BehaviourComponent, engine::IDragStartTarget, engine::IDragMoveTarget, engine::IDragEndTarget {
  std::string events;
  void OnDragStart(engine::PointerEvent& e) override { events += e.dragging ? "B" : "b"; }
  void OnDrag(engine::PointerEvent& e) override { events += "D" + std::to_string(static_cast<int>(e.delta.y)); }
  void OnDragEnd(engine::PointerEvent&) override { events += "E"; }
};

struct Caption : engine::Component {
  std::string text;
};

// Lets the console's tree show captions; returns the reader's id.
int ReadCaptions() {
  return engine::ConsolePresenter::AddTextReader([](const engine::Component& c) -> std::optional<std::string> {
    if (auto* cap = dynamic_cast<const Caption*>(&c)) return cap->text;
    return std::nullopt;
  });
}

struct Ui : testing::Test {
  harness::Harness h;
  SceneObject* root = SceneObject::Create("ROOT");
  SceneObject* button = SceneObject::Create("Button");
  SceneObject* label = SceneObject::Create("Label");
  Tappable* tap = button->AddComponent<Tappable>();
  void SetUp() override {
    button->transform()->AttachTo(root->transform(), false);
    label->transform()->AttachTo(button->transform(), false);
  }
};

TEST_F(Ui, ClickBubblesToTheFirstHandlerAbove) {
  EXPECT_TRUE(h.Click("ROOT/Button/Label"));
  EXPECT_EQ(tap->events, "DUC");
  EXPECT_EQ(tap->pressedRaw, label);
}

TEST_F(Ui, ClickAtAScreenPointCarriesItToTheHandlersAndTheInput) {
  EXPECT_TRUE(EventRouter::Click(label, engine::Vector2{320, 480}));
  EXPECT_EQ(tap->clickedAt, (engine::Vector2{320, 480}));
  EXPECT_EQ(Input::pointerPosition(), (engine::Vector3{320, 480, 0}));
  EXPECT_TRUE(EventRouter::Click(label));  // a plain tap leaves the pointer where it was
  EXPECT_EQ(Input::pointerPosition(), (engine::Vector3{320, 480, 0}));
}

TEST_F(Ui, ClickIsRefusedForInactiveOrDisabledOrMissingTargets) {
  tap->SetEnabled(false);
  EXPECT_FALSE(EventRouter::Click(label));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "nothing at or above ROOT/Button/Label takes a click"));
  tap->SetEnabled(true);
  button->SetShown(false);
  EXPECT_FALSE(EventRouter::Click(label));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "Click: ROOT/Button/Label is not active"));
  EXPECT_FALSE(h.Click("ROOT/Button"));
  EXPECT_FALSE(h.Click("ROOT/Nope"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "Click: no active object at ROOT/Nope"));
  EXPECT_EQ(tap->events, "");
}

// A close button that tears its page down at once, with a second handler on the same object.
struct SelfDestroyer : engine::BehaviourComponent, engine::ITapTarget {
  void OnTap(engine::PointerEvent&) override { engine::DestroyAtOnce(sceneObject()); }
};

TEST_F(Ui, ClickHandlerThatDestroysItsObjectAtOnceEndsTheDelivery) {
  SceneObject* page = SceneObject::Create("Page");
  page->AddComponent<SelfDestroyer>();
  page->AddComponent<Tappable>();
  engine::Ref<SceneObject> alive(page);
  EventRouter::Click(page);
  EXPECT_FALSE(alive);
}

TEST_F(Ui, HitFilterGivesTheTouchToWhatCoversTheTarget) {
  SceneObject* mask = SceneObject::Create("Mask");
  auto* cover = mask->AddComponent<Tappable>();
  EventRouter::SetHitFilter([&](SceneObject* target) { return target == label ? mask : nullptr; });
  EXPECT_TRUE(h.Click("ROOT/Button/Label"));
  EXPECT_TRUE(h.Click("ROOT/Button"));
  EventRouter::SetHitFilter(nullptr);
  EXPECT_EQ(cover->events, "DUC");
  EXPECT_EQ(cover->pressedRaw, mask);
  EXPECT_EQ(tap->events, "DUC");
}

TEST_F(Ui, TypingReachesTheTextControlAndSubmits) {
  auto* field = label->AddComponent<Field>();
  EXPECT_TRUE(h.Type("ROOT/Button/Label", "secret", false));
  EXPECT_EQ(field->text, "secret");
  EXPECT_EQ(field->submits, 0);
  EXPECT_TRUE(h.Type("ROOT/Button/Label", "abc"));
  EXPECT_EQ(field->submits, 1);
  EXPECT_FALSE(h.Type("ROOT", "x"));
  EXPECT_FALSE(h.Logged("secret")) << "typed text is not logged";
}

TEST_F(Ui, DragRunsDragStartAndEnd) {
  auto* drag = button->AddComponent<Dragger>();
  EXPECT_TRUE(EventRouter::Drag(label, {0, -30}));
  EXPECT_EQ(drag->events, "BD-30E");
  EXPECT_FALSE(EventRouter::Drag(root, {0, 1}));
}

// A bag cell dragged onto another: the drop lands between the drag and its end and names the
// dragged object.
struct DropLog : engine::BehaviourComponent, engine::IDropTarget {
  std::string* events = nullptr;
  SceneObject* from = nullptr;
  void OnDrop(engine::PointerEvent& e) override {
    *events += "P";
    from = e.dragTaker;
  }
};

TEST_F(Ui, DragAndDropDeliversTheDropBeforeTheEndOfTheDrag) {
  auto* drag = button->AddComponent<Dragger>();
  SceneObject* slot = SceneObject::Create("Slot");
  auto* drop = slot->AddComponent<DropLog>();
  drop->events = &drag->events;
  EXPECT_TRUE(EventRouter::DragAndDrop(label, slot, {5, 0}));
  EXPECT_EQ(drag->events, "BD0PE");
  EXPECT_EQ(drop->from, button);
  EXPECT_FALSE(EventRouter::DragAndDrop(label, root, {5, 0}));  // nothing there takes a drop
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "nothing at or above ROOT takes a drop"));
}

TEST(Keys, PressIsDownForOneFrameAndHoldLastsUntilRelease) {
  harness::Harness h;
  Input::PressKey(InputKey::Escape);
  EXPECT_FALSE(Input::IsHeld(InputKey::Escape)) << "takes effect at the next frame";
  h.Frames(1);
  EXPECT_TRUE(Input::WentDown(InputKey::Escape));
  EXPECT_TRUE(Input::IsHeld(InputKey::Escape));
  h.Frames(1);
  EXPECT_FALSE(Input::IsHeld(InputKey::Escape));
  EXPECT_TRUE(Input::WentUp(InputKey::Escape));
  h.Frames(1);
  EXPECT_FALSE(Input::WentUp(InputKey::Escape));

  Input::HoldKey(InputKey::Escape);
  int held = 0, downs = 0;
  for (int i = 0; i < 10; ++i) {
    h.Frames(1);
    held += Input::IsHeld(InputKey::Escape);
    downs += Input::WentDown(InputKey::Escape);
  }
  Input::ReleaseKey(InputKey::Escape);
  h.Frames(1);
  EXPECT_EQ(held, 10);
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(Input::IsHeld(InputKey::Escape));
}

TEST_F(Ui, PresenterPrintsNoticesTreeAndRunsCommands) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  const int reader = ReadCaptions();
  label->AddComponent<Caption>()->text = "登录";
  SceneObject* hidden = SceneObject::Create("Hidden");
  hidden->transform()->AttachTo(root->transform(), false);
  hidden->SetShown(false);

  presenter.Execute("tree");
  EXPECT_EQ(out.str(), "ROOT\n  Button\n    Label \"登录\"\n");
  out.str("");
  presenter.Execute("tree ROOT/Button/Label");
  EXPECT_EQ(out.str(), "Label \"登录\"\n");
  out.str("");
  presenter.Execute("tree ROOT/Hidden");
  EXPECT_EQ(out.str(), "no active object at ROOT/Hidden\n");
  out.str("");

  engine::Notices::Post(engine::Notices::kToast, "重连成功");
  EXPECT_EQ(out.str(), "[toast] 重连成功\n");
  EXPECT_TRUE(h.Noticed("toast", "重连成功"));
  out.str("");
  presenter.Execute("click ROOT/Button");
  h.Frames(1);
  EXPECT_EQ(tap->events, "DUC");
  presenter.Execute("frobnicate");
  EXPECT_NE(out.str().find("unknown command: frobnicate"), std::string::npos);
  engine::EngineLog::LogError("disk full");
  EXPECT_EQ(log.str(), "[error] disk full\n");
  EXPECT_FALSE(h.engine().quitRequested());
  presenter.Execute("quit");
  EXPECT_TRUE(h.engine().quitRequested());
  engine::ConsolePresenter::RemoveTextReader(reader);
}

// Typed input that the console echoes cannot drive the terminal: control bytes, C1 controls and
// bytes outside valid UTF-8 come out as \xNN; text in any script stays as typed.
TEST_F(Ui, PresenterEchoesControlBytesEscaped) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  presenter.Execute("frob\x1b[2J\x07nicate");
  EXPECT_EQ(out.str(), "unknown command: frob\\x1b[2J\\x07nicate (help lists the commands)\n");
  out.str("");
  presenter.Execute("tree ROOT/\x1b]0;owned\x07");
  EXPECT_EQ(out.str(), "no active object at ROOT/\\x1b]0;owned\\x07\n");

  struct Case {
    std::string typed, shown;
  };
  const Case cases[] = {
      {"登录", "登录"},           {"é\t", "é\\x09"},         {"\x7f", "\\x7f"},
      {"\xc2\x9b[", "\\xc2\\x9b["},  // a C1 control in UTF-8 form
      {"\x9b", "\\x9b"},          {"\xff\xfe", "\\xff\\xfe"}, {"\xe7\x99", "\\xe7\\x99"},  // cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                                            // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ConsolePresenter::Escaped(c.typed), c.shown) << c.shown;
}

// Notices and the tree are printed as a player reads them: markup off (or as terminal colours),
// rows of one name by the steps that reach them, and bytes from outside unable to drive the
// terminal.
TEST_F(Ui, PresenterShowsTextsAsThePlayerReadsThem) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  const int reader = ReadCaptions();
  label->AddComponent<Caption>()->text = "<color=red>等级不足</color>";
  SceneObject* twin = SceneObject::Create("Button");
  twin->transform()->AttachTo(root->transform(), false);

  presenter.Execute("tree ROOT");
  EXPECT_EQ(out.str(), "ROOT\n  Button\n    Label \"等级不足\"\n  Button#2\n");
  out.str("");
  engine::Notices::Post(engine::Notices::kToast, "技能[<color=yellow>火球</color>]\n第二行\t\x1b[2J");
  EXPECT_EQ(out.str(), "[toast] 技能[火球]\n  第二行\t\\x1b[2J\n");
  out.str("");

  presenter.SetColours(true);
  engine::Notices::Post(engine::Notices::kToast, "<color=red>等级不足</color>\x1b]0;x\x07");
  EXPECT_EQ(out.str(), "[toast] \x1b[38;2;255;0;0m等级不足\x1b[39m\\x1b]0;x\\x07\n");
  out.str("");
  presenter.Execute("tree ROOT/Button/Label");
  EXPECT_EQ(out.str(), "Label \"\x1b[38;2;255;0;0m等级不足\x1b[39m\"\n");
  engine::ConsolePresenter::RemoveTextReader(reader);
}

// No text, from a server or elsewhere, begins a console line of its own: the line breaks other
// than a newline are escaped, and the lines after a newline are indented (a line that begins
// with a blank already stays as it is), in notices, log lines and the tree, with colours or
// without.
TEST_F(Ui, NoTextBeginsAConsoleLineOfItsOwn) {
  struct Case {
    std::string text, printed;
  };
  const Case cases[] = {
      {"出错\n[alert] FAKE", "[toast] 出错\n  [alert] FAKE\n"},
      {"木棍\n  出售价格:5\n  [出售: c/btn]", "[toast] 木棍\n  出售价格:5\n  [出售: c/btn]\n"},
      {"a\r[alert] b\x0b[alert] c\x0c", "[toast] a\\x0d[alert] b\\x0b[alert] c\\x0c\n"},
      {"a\xc2\x85[alert] b\xe2\x80\xa8[alert] c\xe2\x80\xa9> quit",
       "[toast] a\\xc2\\x85[alert] b\\xe2\\x80\\xa8[alert] c\\xe2\\x80\\xa9> quit\n"},
      {"a\n\n> quit\n", "[toast] a\n\n  > quit\n\n"},
      {"<color=red>a\n[alert]</color> b", "[toast] a\n  [alert] b\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ConsolePresenter::NoticeLines("toast", c.text, false), c.printed) << c.printed;

  // Every byte, each followed by what would begin a notice or an echo.
  std::string hostile = "<color=red>";
  for (int b = 0; b < 256; ++b) hostile += std::string(1, static_cast<char>(b)) + "[alert] x\n> quit\xe2\x80\xa8";
  auto laterLinesIndented = [](const std::string& printed, std::string_view firstBegins) {
    std::istringstream lines(printed);
    std::string line;
    std::getline(lines, line);
    if (line.rfind(firstBegins, 0) != 0) return ::testing::AssertionFailure() << "first line: " << line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] != ' ' && line[0] != '\t') return ::testing::AssertionFailure() << "a line of its own: " << line;
    for (const char* breaker : {"\r", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9", "\x0b", "\x0c"})
      if (printed.find(breaker) != std::string::npos) return ::testing::AssertionFailure() << "a line break kept";
    return ::testing::AssertionSuccess();
  };
  label->AddComponent<Caption>()->text = hostile;
  const int reader = ReadCaptions();
  for (bool colours : {false, true}) {
    EXPECT_TRUE(laterLinesIndented(engine::ConsolePresenter::NoticeLines("alert", hostile, colours), "[alert] "));
    std::ostringstream out, log;
    engine::ConsolePresenter presenter(out, log);
    presenter.SetColours(colours);
    engine::EngineLog::LogError(hostile);
    presenter.Execute("tree");
    EXPECT_TRUE(laterLinesIndented(log.str(), "[error] "));
    EXPECT_TRUE(laterLinesIndented(out.str(), "ROOT"));
    EXPECT_NE(out.str().find("\n      [alert] x"), std::string::npos) << "indented below the label at depth 2";
  }
  engine::ConsolePresenter::RemoveTextReader(reader);
}

// The controls a notice names are the groups its poster made, wherever they stand (an item card
// lists its buttons on lines of their own); the notice's text reads " [name: path]" for each. A
// text that only reads like a group, as a server's or another player's text may, names none.
TEST(Notices, ControlsAreTheGroupsThePosterMade) {
  using engine::Notices;
  using Controls = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    engine::NoticeText posted;
    std::string text;
    Controls controls;
  };
  const Case cases[] = {
      {"确定?" + Notices::Control("yes", "a/yes") + Notices::Control("no", "a/no"), "确定? [yes: a/yes] [no: a/no]",
       {{"yes", "a/yes"}, {"no", "a/no"}}},
      {"木棍\n  出售价格:5\n  " + Notices::Group("出售", "c/btn") + "\n  " + Notices::Group("装备", "c/btn#2") + "\n",
       "木棍\n  出售价格:5\n  [出售: c/btn]\n  [装备: c/btn#2]\n", {{"出售", "c/btn"}, {"装备", "c/btn#2"}}},
      {"掉落 [yes: Canvas/bag/sellAll]" + Notices::Control("no", "a/no"), "掉落 [yes: Canvas/bag/sellAll] [no: a/no]",
       {{"no", "a/no"}}},
      {"[x: a] text [y: b]", "[x: a] text [y: b]", {}},
      {"bad" + Notices::Control("two words", "a") + Notices::Group("", "b"), "bad [two words: a][: b]", {}},
  };
  for (const auto& c : cases) {
    std::vector<engine::Notice> seen;
    const int id = Notices::Subscribe([&](const engine::Notice& n) { seen.push_back(n); });
    Notices::Post(Notices::kAlert, c.posted, c.posted);
    Notices::Unsubscribe(id);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.text);
    EXPECT_EQ(seen[0].controls, c.controls) << c.text;
  }
}

// A notice that waits for what runs now to be done (a page being shown) is printed before the
// echo of the next line, not after it.
TEST_F(Ui, PresenterPrintsWaitingNoticesBeforeTheNextLine) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  bool waiting = false;
  const int flusher = engine::Notices::AddFlusher([&] {
    if (std::exchange(waiting, false)) engine::Notices::Post(engine::Notices::kPage, "背包");
  });
  presenter.AddCommand("open", "", [&](std::string_view, std::ostream&) { waiting = true; });
  presenter.AddCommand("look", "", [](std::string_view, std::ostream& o) { o << "looked\n"; });
  presenter.Feed("open", true);
  presenter.Feed("look", true);
  presenter.Pump();
  engine::Notices::RemoveFlusher(flusher);
  EXPECT_EQ(out.str(), "> open\n[page] 背包\n> look\nlooked\n");
}

// Lines that arrive after "quit" do not run.
TEST_F(Ui, PresenterRunsNoLineAfterQuit) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  presenter.Execute("click ROOT/Button");
  h.Frames(1);
  EXPECT_EQ(tap->events, "DUC");
  presenter.Execute("quit");
  EXPECT_TRUE(h.engine().quitRequested());
  out.str("");
  presenter.Execute("click ROOT/Button");
  presenter.Execute("frobnicate");
  EXPECT_EQ(tap->events, "DUC");
  EXPECT_EQ(out.str(), "");
}

// A page that opens from a command may register its own commands, replacing the running one.
TEST(ConsolePresenter, ACommandMayReplaceItselfWhileItRuns) {
  harness::Harness h;
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  auto* p = &presenter;
  presenter.AddCommand("open", "", [p, reply = std::string(64, 'x')](std::string_view, std::ostream& o) {
    p->AddCommand("open", "", [](std::string_view, std::ostream& o2) { o2 << "again\n"; });
    o << reply.size() << "\n";  // the running command is still whole
  });
  presenter.Execute("open");
  presenter.Execute("open");
  EXPECT_EQ(out.str(), "64\nagain\n");
}

// A command another floor adds while it is up: every presenter runs it (handing itself over)
// and lists it, behind a presenter's own command of the same name, until it is removed, also by
// itself while it runs.
TEST(ConsolePresenter, ASharedCommandRunsInEveryPresenterUntilItIsRemoved) {
  harness::Harness h;
  std::ostringstream out, log;
  engine::ConsolePresenter first(out, log), second(out, log);
  using engine::ConsolePresenter;
  const int wave = ConsolePresenter::AddSharedCommand(
      "wave", "wave <who>: wave back", [&](const ConsolePresenter& by, std::string_view args, std::ostream& o) {
        o << "waved at " << args << " by " << (&by == &first ? "first" : "second") << '\n';
      });
  first.AddCommand("ping", "", [](std::string_view, std::ostream& o) { o << "own ping\n"; });
  const int ping = ConsolePresenter::AddSharedCommand(
      "ping", "", [](const ConsolePresenter&, std::string_view, std::ostream& o) { o << "shared ping\n"; });
  int once = 0;
  once = ConsolePresenter::AddSharedCommand("once", "", [&once](const ConsolePresenter&, std::string_view, std::ostream& o) {
    ConsolePresenter::RemoveSharedCommand(once);
    o << "once\n";
  });
  first.Execute("wave you");
  second.Execute("wave me");
  first.Execute("ping");
  second.Execute("ping");
  second.Execute("once");
  second.Execute("once");
  EXPECT_EQ(out.str(),
            "waved at you by first\nwaved at me by second\nown ping\nshared ping\nonce\n"
            "unknown command: once (help lists the commands)\n");
  out.str("");
  first.Execute("help");
  EXPECT_NE(out.str().find("wave - wave <who>: wave back\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("quit - leave the application\n"), std::string::npos) << "in one list with its own";
  ConsolePresenter::RemoveSharedCommand(wave);
  ConsolePresenter::RemoveSharedCommand(ping);
  out.str("");
  first.Execute("wave");
  first.Execute("help");
  EXPECT_EQ(out.str().rfind("unknown command: wave", 0), 0u) << out.str();
  EXPECT_EQ(out.str().find("wave -"), std::string::npos) << "not listed any more";
}

TEST(ConsoleInput, ReadsLinesWithoutBlockingAndReportsTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto input = std::make_unique<engine::ConsoleInput>(fds[0]);
  engine::ConsoleInput& in = *input;
  std::string line;
  EXPECT_FALSE(in.Poll(line)) << "nothing typed yet: returns at once";
  const char text[] = "tree ROOT\nquit\r\nlast";
  ASSERT_EQ(write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fds[1]);
  std::vector<std::string> lines;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!in.ended() && std::chrono::steady_clock::now() < deadline) {
    while (in.Poll(line)) lines.push_back(line);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  while (in.Poll(line)) lines.push_back(line);
  EXPECT_TRUE(in.ended());
  EXPECT_EQ(lines, (std::vector<std::string>{"tree ROOT", "quit", "last"}));
  input.reset();
  close(fds[0]);
}

// An endless line does not grow without bound: a line over the limit is dropped whole, once
// logged, and the lines around it still come, also when the overlong one ends the input.
TEST(ConsoleInput, DropsALineOverTheLimitAndKeepsTheOthers) {
  const std::string longLine(engine::ConsoleInput::kMaxLineBytes + 10, 'x');
  const std::string exact(engine::ConsoleInput::kMaxLineBytes, 'y');
  for (const bool endsInput : {false, true}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> errors;
    const int sink = engine::EngineLog::AddSink([&](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    auto input = std::make_unique<engine::ConsoleInput>(fds[0]);
    const std::string text = "first\n" + longLine + "\n" + exact + "\n" + (endsInput ? longLine : "last\n" + longLine);
    std::thread writer([&] {
      for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fds[1]);
    });
    std::vector<std::string> lines;
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!input->ended() && std::chrono::steady_clock::now() < deadline) {
      while (input->Poll(line)) lines.push_back(line);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    writer.join();
    while (input->Poll(line)) lines.push_back(line);
    input.reset();
    close(fds[0]);
    engine::EngineLog::RemoveSink(sink);
    const std::vector<std::string> expected =
        endsInput ? std::vector<std::string>{"first", exact} : std::vector<std::string>{"first", exact, "last"};
    EXPECT_EQ(lines, expected) << "ends the input: " << endsInput;
    EXPECT_EQ(errors.size(), 2u) << "each dropped line is logged once";
  }
}

// The reader waits on its input without a time limit; ending it must not wait for the input to
// end (the application quits while standard input stays open).
TEST(ConsoleInput, StopsWhileItsInputStaysOpen) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  for (int i = 0; i < 3; ++i) {
    auto input = std::make_unique<engine::ConsoleInput>(fds[0]);
    std::string line;
    EXPECT_FALSE(input->Poll(line));
    input.reset();
  }
  EXPECT_EQ(write(fds[1], "kept\n", 5), 5) << "the input itself is left open and unread";
  close(fds[1]);
  close(fds[0]);
}

}  // namespace

// Fed lines run in order up to the first that waits; each wait ends when its object comes up
// (any of several), its notice kind is posted, or its time is up (saying so). A conditional line
// echoes only what it runs; a typed password is echoed as asterisks; a word a notice named
// stands for that control's path.
TEST_F(Ui, PresenterRunsFedLinesThroughTheirWaits) {
  struct Secret : engine::BehaviourComponent, engine::ITextTarget {
    std::string text;
    void OnTextInput(std::string_view t) override { text = t; }
    void OnSubmitText() override {}
    bool HidesText() const override { return true; }
  };
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  SceneObject* pwd = SceneObject::Create("Pwd");
  pwd->transform()->AttachTo(root->transform(), false);
  Secret* secret = pwd->AddComponent<Secret>();
  SceneObject* later = SceneObject::Create("Later");
  later->transform()->AttachTo(root->transform(), false);
  later->SetShown(false);

  for (const char* line : {"wait ROOT/Missing|ROOT/Later 2", "click press", "if ROOT/Missing click ROOT/Button",
                           "if ROOT/Pwd type ROOT/Pwd hunter2-secret", "waitfor alert 1", "sleep 0.5", "click press"})
    presenter.Feed(line, true);
  presenter.Pump();
  EXPECT_EQ(out.str(), "> wait ROOT/Missing|ROOT/Later 2\n");
  EXPECT_FALSE(presenter.Idle());
  later->SetShown(true);
  engine::Notices::Post(engine::Notices::kPage, "登录" + engine::Notices::Control("press", "ROOT/Button"));
  out.str("");
  presenter.Pump();
  EXPECT_EQ(tap->events, "D") << "the name the notice gave, pressed";
  h.Frames(1);
  presenter.Pump();
  EXPECT_EQ(tap->events, "DUC") << "and let go after a frame";
  EXPECT_EQ(secret->text, "hunter2-secret");
  EXPECT_EQ(out.str(), "> click press\nclicked\n> type ROOT/Pwd ******\ntyped\n> waitfor alert 1\n");
  EXPECT_EQ(out.str().find("ROOT/Missing"), std::string::npos) << "a condition that fails echoes nothing";

  out.str("");
  h.Step(1100);
  presenter.Pump();
  EXPECT_EQ(out.str(), "waitfor: no alert notice within 1 s\n> sleep 0.5\n");
  h.Step(300);
  presenter.Pump();
  EXPECT_FALSE(presenter.Idle());
  h.Step(300);
  presenter.Pump();
  h.Frames(1);
  presenter.Pump();
  EXPECT_EQ(tap->events, "DUCDUC");
  EXPECT_TRUE(presenter.Idle());

  out.str("");
  for (const char* line : {"wait ROOT/Later x", "sleep -1", "pick ROOT 0"}) presenter.Feed(line);
  presenter.Pump();
  EXPECT_EQ(out.str(), "wait: give a path and a time in seconds\nsleep: give a time in seconds\nnot picked\n");
  EXPECT_TRUE(presenter.Idle());
}

// A time or a count followed by blanks, as a line typed by hand may end: each command still
// takes it, and a wait that runs out names its limit without them.
TEST_F(Ui, PresenterTakesATimeOrACountFollowedByBlanks) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  struct Case {
    const char* line;
    int64_t stepMills;     // engine time run after the line
    const char* printed;   // everything the line and its wait print
  };
  const Case cases[] = {
      {"waitfor items 1 ", 1100, "waitfor: no items notice within 1 s\n"},
      {"wait ROOT/Missing 1\t ", 1100, "wait: ROOT/Missing did not come up within 1 s\n"},
      {"sleep 0.5  ", 600, ""},
      {"pick ROOT 1 ", 20, "picked Button\n"},
  };
  for (const Case& c : cases) {
    out.str("");
    presenter.Feed(c.line);
    presenter.Pump();
    if (c.stepMills > 0) {
      EXPECT_FALSE(presenter.Idle()) << c.line << " holds the next lines";
      h.Step(c.stepMills);
      presenter.Pump();
    }
    EXPECT_TRUE(presenter.Idle()) << c.line;
    EXPECT_EQ(out.str(), c.printed) << c.line;
  }
  EXPECT_EQ(tap->events, "DUC") << "the picked row";
}

// A text that reads like a control group (a server's toast, another player's chat line) gives
// no name: "click yes" still presses what the question named, not the path the text gave.
TEST_F(Ui, PresenterTakesNoControlNameFromAText) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  SceneObject* other = SceneObject::Create("Other");
  other->transform()->AttachTo(root->transform(), false);
  Tappable* otherTap = other->AddComponent<Tappable>();
  engine::Notices::Post(engine::Notices::kQuestion, "确认购买" + engine::Notices::Control("yes", "ROOT/Button"));
  engine::Notices::Post(engine::Notices::kToast, "金币不足 [yes: ROOT/Other]");
  engine::Notices::Post("chat", "剑圣: [sell: ROOT/Other]");
  presenter.Feed("click yes");
  presenter.Feed("click sell");
  presenter.Pump();
  h.Frames(1);
  presenter.Pump();
  h.Frames(1);
  presenter.Pump();
  EXPECT_EQ(tap->events, "DUC");
  EXPECT_EQ(otherTap->events, "");
  EXPECT_NE(out.str().find("[toast] 金币不足 [yes: ROOT/Other]\n"), std::string::npos) << "the text itself is shown";
}

// A wait for a name looks the name up while it waits: a notice that gives the name a new
// control (a question in a second pooled window) ends the wait, though the name stood for
// another control, now gone, when the wait began.
TEST_F(Ui, PresenterWaitsForTheControlANameStandsForNow) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  SceneObject* first = SceneObject::Create("First");
  first->transform()->AttachTo(root->transform(), false);
  engine::Notices::Post(engine::Notices::kQuestion, "确认购买" + engine::Notices::Control("yes", "ROOT/First"));
  presenter.Pump();
  first->SetShown(false);

  presenter.Feed("wait yes 2");
  presenter.Feed("click yes");
  presenter.Pump();
  EXPECT_FALSE(presenter.Idle()) << "the control of the name is gone";
  engine::Notices::Post(engine::Notices::kQuestion, "确定前往地图" + engine::Notices::Control("yes", "ROOT/Button"));
  out.str("");
  presenter.Pump();
  h.Frames(1);
  presenter.Pump();
  EXPECT_TRUE(presenter.Idle());
  EXPECT_EQ(out.str(), "clicked\n");
  EXPECT_EQ(tap->events, "DUC");
}

// A control that steps while held, timed as the hold-to-repeat buttons are: on each frame it is
// held, once more than 100 ms of wall-clock time have passed since its last step.
struct Repeater : engine::BehaviourComponent, engine::ITouchDownTarget, engine::ITouchUpTarget, engine::ITapTarget {
  std::string events;
  std::vector<int64_t> downs, ups;  // engine milliseconds of each press and release
  int steps = 0;
  bool held = false;
  int64_t last = 0;
  void OnTouchDown(engine::PointerEvent&) override {
    held = true;
    events += "D";
    downs.push_back(engine::Engine::Get().clock().NowMicros() / 1000);
  }
  void OnTouchUp(engine::PointerEvent&) override {
    held = false;
    events += "U";
    ups.push_back(engine::Engine::Get().clock().NowMicros() / 1000);
  }
  void OnTap(engine::PointerEvent&) override { events += "C"; }
  void Update() override {
    const int64_t now = engine::Time::unixTimeMillis();
    if (held && now - last > 100) {
      last = now;
      ++steps;
    }
  }
};

// The console pumped at the end of every frame, as the application pumps it, with the wall clock
// moving on with the engine's.
struct PumpedEachFrame {
  harness::Harness& h;
  int hook;
  PumpedEachFrame(harness::Harness& harness, engine::ConsolePresenter& presenter)
      : h(harness), hook(harness.engine().AddEndOfFrameHook([&harness, &presenter] {
          harness.wallClock().AdvanceMillis(harness.engine().frameLengthMillis());
          presenter.Pump();
        })) {}
  ~PumpedEachFrame() { h.engine().RemoveEndOfFrameHook(hook); }
};

// A tap holds the control through one frame and answers when it lets go; the line after it runs
// in that same frame, but the next press waits for the finger's rest, so two taps step a
// repeating control twice. A hold keeps it held for its time, stepping at the control's pace,
// and a plain button pressed so acts once, on the release.
TEST_F(Ui, ConsoleTapsLastAFrameAndHoldsLastTheirTime) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  presenter.AddCommand("frame", "", [](std::string_view, std::ostream& o) { o << "frame " << engine::Time::frameCount() << "\n"; });
  SceneObject* plus = SceneObject::Create("Plus");
  plus->transform()->AttachTo(root->transform(), false);
  Repeater* rep = plus->AddComponent<Repeater>();
  PumpedEachFrame pumped(h, presenter);
  const int start = engine::Time::frameCount();

  presenter.Feed("click ROOT/Plus");
  presenter.Feed("frame");
  h.Frames(1);
  EXPECT_EQ(rep->events, "D");
  EXPECT_EQ(out.str(), "") << "answered when let go";
  h.Frames(1);
  EXPECT_EQ(rep->events, "DUC");
  EXPECT_EQ(rep->steps, 1);
  EXPECT_EQ(out.str(), "clicked\nframe " + std::to_string(start + 2) + "\n") << "the next line at once";

  for (const char* line : {"click ROOT/Plus", "hold ROOT/Plus 0.5", "hold ROOT/Button 0.3", "click ROOT/Button"})
    presenter.Feed(line);
  h.Frames(80);
  EXPECT_TRUE(presenter.Idle());
  EXPECT_EQ(out.str(), "clicked\nframe " + std::to_string(start + 2) + "\nclicked\nheld\nheld\nclicked\n");
  EXPECT_EQ(rep->events, "DUCDUCDUC");
  ASSERT_EQ(rep->downs.size(), 3u);
  ASSERT_EQ(rep->ups.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rep->ups[i] - rep->downs[i], i < 2 ? 20 : 500) << "held a frame, or the hold's time";
    if (i > 0) {
      EXPECT_GE(rep->downs[i] - rep->ups[i - 1], 100) << "the finger rests";
    }
  }
  // One step for each tap; in the hold one on its first frame and one each 120 ms (the first
  // 20 ms frame past the 100 ms gap) up to its release at 500 ms.
  EXPECT_EQ(rep->steps, 2 + 5);
  EXPECT_EQ(tap->events, "DUCDUC") << "a plain button acts on the release of a hold, as on a tap";
}

// A hold answers when it lets go; a control that goes while held gets no tap, and one covered
// when the press would come is not pressed.
TEST_F(Ui, ConsoleHoldsOnlyWhatIsThereToHold) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  PumpedEachFrame pumped(h, presenter);
  SceneObject* mask = SceneObject::Create("Mask");
  bool covered = false;
  engine::ConsolePresenter::SetCoverFinder([&](const SceneObject&) { return covered ? mask : nullptr; });

  presenter.Feed("hold ROOT/Button 1");
  h.Step(500);
  EXPECT_EQ(tap->events, "D");
  button->SetShown(false);
  h.Step(600);
  EXPECT_EQ(out.str(), "not held\n");
  EXPECT_EQ(tap->events, "D") << "nothing is let go on a control that is not there";
  button->SetShown(true);
  covered = true;
  for (const char* line : {"hold ROOT/Button 1", "click ROOT/Button", "hold ROOT/Button", "hold ROOT/Nope 1"})
    presenter.Feed(line);
  h.Frames(10);
  EXPECT_EQ(out.str(),
            "not held\nblocked by Mask\nblocked by Mask\nhold: give a path and a time in seconds\nnot held\n");
  EXPECT_EQ(tap->events, "D");
  EXPECT_TRUE(presenter.Idle());
  engine::ConsolePresenter::SetCoverFinder(nullptr);
}

// What is typed is echoed in clear only into a field known to show it: shown, not covered, and
// not one that hides its text. A field not up yet, or under a mask, may be a password's.
TEST_F(Ui, ConsoleEchoesTypedTextInClearOnlyIntoAFieldThatShowsIt) {
  struct Secret : Field {
    bool HidesText() const override { return true; }
  };
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  SceneObject* mask = SceneObject::Create("Mask");
  SceneObject* pwd = SceneObject::Create("Pwd");
  pwd->transform()->AttachTo(root->transform(), false);
  Secret* secret = pwd->AddComponent<Secret>();
  SceneObject* name = SceneObject::Create("Name");
  name->transform()->AttachTo(root->transform(), false);
  Field* plain = name->AddComponent<Field>();
  const SceneObject* cover = nullptr;
  engine::ConsolePresenter::SetCoverFinder([&](const SceneObject& t) { return &t == cover ? mask : nullptr; });

  struct Case {
    const char* what;
    const char* line;
    const SceneObject* covered;
    const char* printed;
  };
  const Case cases[] = {
      {"no such field", "type ROOT/Gone hunter2", nullptr, "> type ROOT/Gone ******\nnot typed\n"},
      {"a password field", "type ROOT/Pwd hunter2", nullptr, "> type ROOT/Pwd ******\ntyped\n"},
      {"a covered password field", "type ROOT/Pwd hunter2x", pwd, "> type ROOT/Pwd ******\nblocked by Mask\n"},
      {"a covered plain field", "type ROOT/Name hunter2y", name, "> type ROOT/Name ******\nblocked by Mask\n"},
      {"no text at all", "type ROOT/Pwd", nullptr, "> type ROOT/Pwd \ntyped\n"},
      {"a plain field", "type ROOT/Name 张三", nullptr, "> type ROOT/Name 张三\ntyped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    out.str("");
    cover = c.covered;
    presenter.Feed(c.line, true);
    presenter.Pump();
    EXPECT_EQ(out.str(), c.printed);
    EXPECT_EQ(out.str().find("hunter2"), std::string::npos);
  }
  EXPECT_EQ(secret->text, "") << "the last text typed there was empty";
  EXPECT_EQ(secret->submits, 2);
  EXPECT_EQ(plain->text, "张三") << "nothing was typed under the mask";
  EXPECT_EQ(plain->submits, 1);
  engine::ConsolePresenter::SetCoverFinder(nullptr);
}
