// The application's console: prints notices and log lines, and runs console commands
// ("tree [path]", "quit", "help", input injection). Main thread, except the log printing.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class ConsolePresenter {
 public:
  using Command = std::function<void(std::string_view args, std::ostream& out)>;
  // Reads the text a component shows (the toolkit's Text registers one); none for others.
  using TextReader = std::function<std::optional<std::string>(const Component&)>;

  // Notices and answers go to out, log lines to log.
  ConsolePresenter(std::ostream& out, std::ostream& log);
  ~ConsolePresenter();
  ConsolePresenter(const ConsolePresenter&) = delete;
  ConsolePresenter& operator=(const ConsolePresenter&) = delete;

  // Runs one command line; an unknown command prints a hint, its name with control bytes
  // escaped (\xNN). Once "quit" has run, or the engine is quitting, lines are ignored.
  void Execute(std::string_view line);
  // The texts as the console echoes input: control bytes, C1 controls and bytes outside valid
  // UTF-8 written as \xNN.
  static std::string Escaped(std::string_view text);
  // Adds or replaces a command.
  void AddCommand(std::string name, std::string help, Command command);

  // The active object tree below the object at path ("" for every root object): one line per
  // object, indented by depth, with the texts its components show in quotes.
  static std::string Tree(std::string_view path = {});
  static int AddTextReader(TextReader reader);
  static void RemoveTextReader(int id);

 private:
  struct Entry {
    std::string help;
    Command run;
  };
  std::ostream& out_;
  std::ostream& log_;
  std::mutex logMutex_;  // notices and log lines may come from any thread
  int sinkId_ = 0;
  int noticeId_ = 0;
  bool quit_ = false;
  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace engine
