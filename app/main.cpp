// The quorin client: reads the settings, sets up the engine on the real clock, opens the first
// scene "Update" and runs the frame loop while console commands arrive on standard input.
// The start-up loader on that scene loads the logic module from the scripts package and shows
// the update screen; the game scene follows on the reloaded module (shell/host/start_scenes.h).
// End of input (or "quit") ends the loop with exit code 0, once every command read has run;
// bad settings or arguments end it with 2. "--commands FILE" runs that file's commands first.
// "--help" prints the usage and every setting with its default, and ends with 0.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console_input.h"
#include "engine/core/console_presenter.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"
#include "shell/host_widgets/host_widget_components.h"
#include "shell/host/start_scenes.h"

namespace {

void OnSignal(int) {
  if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Settings::CommandLine line = engine::Settings::ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::cerr << "quorin: " << line.error << " (quorin --help lists the options)\n";
    return 2;
  }
  if (line.help) {
    std::cout << engine::Settings::Usage();
    return 0;
  }
  engine::Settings settings = engine::Settings::Defaults();
  const auto& file = line.settingsFile;
  if (file) {
    std::string error;
    if (!engine::Settings::Load(*file, settings, error)) {
      std::cerr << "quorin: bad settings file " << error << '\n';
      return 2;
    }
  }
  engine::Settings::SetCurrent(settings);

  engine::EngineOptions options;
  options.clock = std::make_shared<engine::RealClock>();
  options.wallClock = std::make_shared<engine::SystemWallClock>();
  // Thirty frames a second, what a phone gives by default. The client draws nothing; its clocks
  // run on the 20 ms fixed step, which every frame catches up (received messages are handed out
  // at each fixed step, so a flood of pushes drains as fast as at 60 frames), and on timers tried
  // once a frame (the battle tick, at most once a frame and 20 ms after its last run, plays 30
  // steps a second here as at 60 frames). Each frame's wake-up is what an idle client spends.
  options.framesPerSecond = 30;
  engine::Engine engine(options);
  engine::ConsolePresenter presenter(std::cout, std::cerr);
  // Rich-text colours on a terminal; plain text into a file or a pipe.
  presenter.SetColours(::isatty(STDOUT_FILENO) == 1);
  engine::UiComponents::Register();
  engine::WorldComponents::Register();
  RegisterHostWidgetComponents();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::error_code ec;
  if (!file) engine::EngineLog::Log("settings: built-in defaults");
  else if (!std::filesystem::exists(*file, ec)) engine::EngineLog::Log("settings: " + file->string() + " not found, built-in defaults");
  else engine::EngineLog::Log("settings: " + file->string());

  ScriptHost::StartScenes::Register();
  engine::SceneDirector::LoadScene(ScriptHost::StartScenes::kFirstScene);

  // The commands file runs first, each line echoed; standard input's lines follow once it has
  // ended, except "quit", which ends the application at once. The end of input ends the
  // application once every line read has run (a line that waits holds the end too, up to its
  // time limit).
  std::unique_ptr<engine::ConsoleInput> script;
  int scriptFd = -1;
  if (line.commandsFile) {
    scriptFd = ::open(line.commandsFile->c_str(), O_RDONLY | O_CLOEXEC);
    if (scriptFd < 0) {
      std::cerr << "quorin: cannot read the commands file " << line.commandsFile->string() << '\n';
      return 2;
    }
    script = std::make_unique<engine::ConsoleInput>(scriptFd);
  }
  auto input = std::make_unique<engine::ConsoleInput>(0);
  std::vector<std::string> typed;  // standard input's lines while the commands file runs
  engine.AddEndOfFrameHook([&] {
    std::string text;
    if (script) {
      while (script->Poll(text)) presenter.Feed(text, true);
      if (script->ended()) script.reset();
    }
    // While the commands file's lines run, typed lines wait for them (but "quit" does not).
    const bool scripted = script || !presenter.Idle();
    while (input->Poll(text)) {
      if (scripted && typed.empty() && text == "quit") presenter.Execute(text);
      else typed.push_back(std::move(text));
    }
    if (!script) {
      for (std::string& t : typed) presenter.Feed(std::move(t));
      typed.clear();
    }
    // Lines typed after "quit" do not run.
    presenter.Pump();
    if (!script && input->ended() && presenter.Idle()) engine.Quit(0);
  });
  int code = engine.Run();
  input.reset();
  script.reset();
  if (scriptFd >= 0) ::close(scriptFd);
  return code;
}
