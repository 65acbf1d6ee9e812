// The application's console: prints notices and log lines, and runs console commands
// ("tree [path]", "quit", "help", input injection). Main thread, except the log printing.
//
// Lines fed to it (Feed) run in order, at most up to the first that waits: "wait PATH" holds the
// lines after it until an active object stands at PATH (or at any of "PATH|PATH..."),
// "waitfor KIND" until a notice of that kind is posted, "sleep SECONDS" for that long (engine
// time); each wait ends by itself after its time limit. "if PATH COMMAND" runs the command only
// while an object stands at PATH (an echoed "if" echoes only the command it runs). Pump runs
// what may run now (once a frame); Idle tells that nothing is left.
//
// Controls by name: a notice may name controls (Notices::Control, shown as " [name: path]"); where
// a command takes a path, a word without "/" that such a notice named stands for its path (the
// newest notice naming it wins; a text that only reads like a group names nothing), so "click
// yes" presses the question's yes button. Paths are those SceneObject::Path writes: "name#N"
// reaches the N-th child of a name.
//
// A tap ("click", "pick") lasts a frame, as a finger's does: the control is pressed (touch-down)
// at once, held through the next frame and let go at that frame's end (touch-up, then the tap,
// while the control is still up), where the command is answered. "hold PATH SECONDS" keeps the
// control held that long (engine time) and then lets go as a tap does, as a finger lifted from
// the control it pressed: a hold-to-repeat button repeats while held, a plain button acts on
// the release. The lines after a tap or a hold wait until it has ended; the next press comes
// after a finger's rest of 100 ms, so that two taps in a row are two presses to a button that
// repeats while held.
//
// A tap or a "type" on a control that something covers (a mask, another window drawn over it)
// is not delivered: the console answers "blocked by PATH" with the path of what covers it.
//
// Notices and the texts "tree" shows are printed as a player reads them: rich-text tags taken
// off, or turned into terminal colours with SetColours (for a terminal), and control bytes other
// than newline and tab written as \xNN (so are the other line breaks: carriage return, U+0085,
// U+2028, U+2029). A text of several lines has its lines after the first indented, in notices,
// log lines and "tree" alike: no text, from a server or elsewhere, can begin a line of its own
// that reads as a notice or as the echo of a command.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event_router.h"

namespace engine {

class ConsolePresenter {
 public:
  using Command = std::function<void(std::string_view args, std::ostream& out)>;
  // Reads the text a component shows (the toolkit's Text registers one); none for others.
  using TextReader = std::function<std::optional<std::string>(const Component&)>;
  // What covers a control so that a tap on it would land there instead, or null (the toolkit
  // sets it).
  using CoverFinder = std::function<SceneObject*(const SceneObject& target)>;

  // Notices and answers go to out, log lines to log.
  ConsolePresenter(std::ostream& out, std::ostream& log);
  ~ConsolePresenter();
  ConsolePresenter(const ConsolePresenter&) = delete;
  ConsolePresenter& operator=(const ConsolePresenter&) = delete;

  // Runs one command line; an unknown command prints a hint, its name with control bytes
  // escaped (\xNN). Once "quit" has run, or the engine is quitting, lines are ignored.
  void Execute(std::string_view line);
  // Queues a line to run once the lines before it (and their waits) are done; with echo it is
  // printed as "> line" when it runs (the text typed into a password field as asterisks).
  void Feed(std::string line, bool echo = false);
  // Runs the queued lines until one waits or none is left; ends a wait whose condition holds
  // or whose time is up. Main thread, once a frame.
  void Pump();
  // No line is queued and no wait holds.
  bool Idle() const;
  // The path a command argument stands for: the path of the control a notice named so (a word
  // without "/"), else the argument itself.
  std::string Resolve(std::string_view pathOrName) const;
  // The texts as the console echoes input: control bytes, C1 controls and bytes outside valid
  // UTF-8 written as \xNN.
  static std::string Escaped(std::string_view text);
  // Adds or replaces a command.
  void AddCommand(std::string name, std::string help, Command command);
  // A command that a floor above the engine adds for as long as it is up (the world view's taps
  // on the map): every presenter runs and lists it beside its own, which win on a shared name
  // (of two added ones, the newer). It gets the presenter that runs it (for Resolve). The id
  // removes it.
  using SharedCommand = std::function<void(const ConsolePresenter& console, std::string_view args, std::ostream& out)>;
  static int AddSharedCommand(std::string name, std::string help, SharedCommand command);
  static void RemoveSharedCommand(int id);
  // Whether a tap on target would land on something that covers it; then it prints "blocked by
  // PATH", as "click" does.
  static bool Blocked(const SceneObject& target, std::ostream& out);
  // Rich-text colours, bold and italics as terminal colour codes (on) or left out (off, the
  // default).
  void SetColours(bool on) { colours_ = on; }
  // A text as the console prints it: tags taken off (or as colours), control bytes other than
  // newline and tab as \xNN.
  static std::string Shown(std::string_view richText, bool colours);
  // A notice as the console prints it: "[kind] " and its text as Shown gives it, each line after
  // the first begun by two spaces unless it begins with a blank already; ends in a newline.
  static std::string NoticeLines(std::string_view kind, std::string_view text, bool colours);
  // A log line as the console prints it: "[level] " and the text with control bytes escaped (as
  // Escaped, newlines and tabs kept), its later lines begun as in NoticeLines.
  static std::string LogLines(std::string_view level, std::string_view text);

  // What "tree" notes of a component besides its text: a word of its state written after the
  // object's step ("toggle on"), and whether it draws a picture or a text and does so now (the
  // toolkit sets the reader; a component it does not know notes nothing).
  struct TreeNote {
    std::string state;
    bool graphic = false;
    bool drawn = false;
  };
  using NoteReader = std::function<TreeNote(const Component&)>;

  // The active object tree below the object at path ("" for every root object): one line per
  // object, indented by depth, by its step of the path (SceneObject::PathStep), the states its
  // components note, and the texts its components show in quotes (as Shown gives them, later
  // lines indented below the object). An object whose graphics are all switched off is not
  // drawn: it is left out, or marked "hidden" while it holds shown objects; a graphic switched
  // off shows no text.
  static std::string Tree(std::string_view path = {}, bool colours = false);
  static int AddTextReader(TextReader reader);
  static void RemoveTextReader(int id);
  static void SetNoteReader(NoteReader reader);
  static void SetCoverFinder(CoverFinder finder);

 private:
  struct Entry {
    std::string help;
    Command run;
  };
  std::ostream& out_;
  std::ostream& log_;
  mutable std::mutex logMutex_;  // notices and log lines may come from any thread
  int sinkId_ = 0;
  int noticeId_ = 0;
  bool quit_ = false;
  bool colours_ = false;
  bool echoing_ = false;  // the line running now is echoed (an "if" then echoes what it runs)
  struct Hold {
    std::function<bool()> done;  // the condition that ends the wait early; none: time only
    int64_t untilMicros = 0;     // engine time at which the wait ends anyway
    std::string timeout;         // printed when the time ends it (empty: nothing)
  };
  struct Line {
    std::string text;
    bool echo;
  };
  // A control pressed by a tap or a hold, let go at the end of a later frame.
  struct Finger {
    EventRouter::Touch touch;
    int pressFrame = 0;
    int64_t releaseMicros = 0;   // engine time from which it may be let go
    std::string taken, refused;  // the answers to a tap taken or not
  };
  void AddScriptCommands();
  // What covers target for a tap (CoverFinder), or null.
  static SceneObject* CoverOf(const SceneObject& target);
  // Says "blocked by PATH" when something covers target.
  bool Blocked(const SceneObject& target) const;
  // A tap or a hold: press makes it (Tap or Press) once the finger has rested; the lines after
  // it wait until it has been let go.
  void Touch(std::function<void()> press);
  // Presses the control at a path (or a name) for the seconds given, unless it is missing or
  // covered; the answer comes when it is let go.
  void Tap(std::string_view pathOrName, double seconds, std::string taken, std::string refused);
  void Press(SceneObject& target, double seconds, std::string taken, std::string refused);
  // Makes the press that waits for the rest, or lets go of the control held once a frame has
  // passed and its time is up. From Pump, and from the end of each frame for a tap run by
  // Execute alone.
  void MoveFinger();
  // Lets go of the control held (touch-up and the tap) and answers.
  void Lift();
  static int64_t NowMicros();
  // The text of a line as it is echoed: a typed text as asterisks unless the field it goes into
  // is up, not covered and known to show it.
  std::string EchoOf(std::string_view line) const;
  std::map<std::string, Entry, std::less<>> commands_;
  std::deque<Line> queue_;
  std::optional<Hold> hold_;
  std::function<void()> pendingPress_;  // a press waiting for the finger's rest
  std::optional<Finger> finger_;
  int fingerHook_ = 0;           // MoveFinger at the end of each frame while either is there
  int64_t restUntilMicros_ = 0;  // the finger rests after a tap until then
  std::map<std::string, std::string, std::less<>> controls_;  // named by notices; under logMutex_
  std::map<std::string, int, std::less<>> noticeCounts_;      // by kind; under logMutex_
};

}  // namespace engine
