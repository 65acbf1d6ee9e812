// Console input: the bytes of a commands file (--commands) or of standard input. The line reader
// gives back exactly the input's lines, in order (a "\r" before a line's "\n" dropped, a line over
// the length limit dropped whole), and the presenter runs every line over a small live interface
// without failing: unknown commands, bad paths, numbers and waits are answered, never fatal, and
// what it writes of typed names carries no control byte.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/console_input.h"
#include "engine/core/console_presenter.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_components.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::ConsoleInput;

// The lines the reader must give for the input.
std::vector<std::string> ExpectedLines(std::string_view in) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < in.size()) {
    const size_t nl = in.find('\n', start);
    const bool ended = nl != std::string_view::npos;
    std::string line(in.substr(start, ended ? nl - start : std::string_view::npos));
    start = ended ? nl + 1 : in.size();
    if (line.size() > ConsoleInput::kMaxLineBytes) continue;
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fuzz::Fail("cannot open the commands file");
  std::vector<std::string> lines;
  {
    ConsoleInput input(fd);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!input.ended()) {
      while (input.Poll(line)) lines.push_back(line);
      if (std::chrono::steady_clock::now() > deadline) Fuzz::Fail("the reader did not reach the end of a file");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    while (input.Poll(line)) lines.push_back(line);
  }
  ::close(fd);
  return lines;
}

// A few controls of every kind the commands drive, under "ROOT".
void BuildInterface() {
  engine::SceneObject* root = engine::SceneObject::CreateUI("ROOT");
  auto child = [&](const char* name) {
    engine::SceneObject* go = engine::SceneObject::CreateUI(name);
    go->transform()->AttachTo(root->transform(), false);
    return go;
  };
  child("Button")->AddComponent<engine::Button>();
  child("Field")->AddComponent<engine::TextInput>();
  child("Toggle")->AddComponent<engine::Toggle>();
  engine::SceneObject* list = child("List");
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject* row = engine::SceneObject::CreateUI("row");
    row->transform()->AttachTo(list->transform(), false);
    row->AddComponent<engine::Button>();
    row->AddComponent<engine::Text>()->text = "行" + std::to_string(i);
  }
  child("Label")->AddComponent<engine::Text>()->text = "<color=red>等级不足</color>";
}

void One(const uint8_t* data, size_t size) {
  const std::string_view text = Fuzz::Text(data, size);
  const auto file = Fuzz::Scratch() / "commands";
  Fuzz::WriteFile(file, text);
  const std::vector<std::string> lines = ReadLines(file);
  Fuzz::Check(lines == ExpectedLines(text), "the reader gave other lines than the input holds");

  // A fresh engine each time: a "quit" ends only its own run.
  harness::Harness h;
  BuildInterface();
  std::ostringstream out, log;
  {
    engine::ConsolePresenter presenter(out, log);
    size_t fed = 0;
    for (const std::string& line : lines) {
      if (++fed > 64) break;
      presenter.Feed(line, (fed & 1) != 0);
    }
    // Every wait ends by its time limit (a day at most): jump the clock rather than run frames.
    for (int i = 0; i < 200 && !presenter.Idle(); ++i) {
      presenter.Pump();
      h.clock().AdvanceMillis(1000 * 1000);
      h.Frames(1);
    }
    presenter.Pump();
  }
  // Echoes and answers escape what was typed; only line ends stay.
  for (unsigned char c : out.str())
    Fuzz::Check(c == '\n' || c >= 0x20, "a control byte of the input reached the console");
}

void Init() { engine::UiComponents::Register(); }

std::vector<Fuzz::Input> Seeds() {
  return {Fuzz::Bytes("help\ntree\ntree ROOT\nclick ROOT/Button\n"),
          Fuzz::Bytes("type ROOT/Field 你好\r\npick ROOT/List 2\nclick ROOT/Toggle\n"),
          Fuzz::Bytes("wait ROOT/Missing|ROOT/Button 2\nwaitfor alert 1\nsleep 0.5\nif ROOT/Button click ROOT/Button\n"),
          Fuzz::Bytes("back\nunknown \x1b[31mred\nquit\ntree\n"),
          Fuzz::Bytes("if ROOT/Field type ROOT/Field secret\nclick yes\nlast line without end")};
}

std::vector<std::string> Tokens() {
  return {"click ", "type ", "pick ", "tree ", "wait ", "waitfor ", "sleep ", "if ", "back", "quit", "help",
          "ROOT/", "ROOT/Button", "ROOT/Field", "ROOT/List", "|", "\r\n", "86400", "-1", "1e309", "nan", "\x1b"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"console", 0, Init, One, Seeds, Tokens};
  return target;
}
