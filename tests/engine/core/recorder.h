// A behaviour that writes every engine callback it receives into a shared list.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

struct CallLog {
  std::vector<std::string> calls;
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // Index of the first occurrence, or -1.
  int First(const std::string& call) const {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }
};

class Recorder : public engine::BehaviourComponent {
 public:
  CallLog* log = nullptr;
  std::string id = "r";
  std::function<void(Recorder&)> onUpdate;

  void OnWake() override { Note("OnWake"); }
  void OnActivate() override { Note("OnActivate"); }
  void Start() override { Note("Start"); }
  void OnFixedStep() override { Note("OnFixedStep"); }
  void Update() override {
    Note("Update");
    // A copy: the action may destroy this recorder, and its own action with it.
    if (auto action = onUpdate) action(*this);
  }
  void AfterUpdate() override { Note("AfterUpdate"); }
  void OnDeactivate() override { Note("OnDeactivate"); }
  void OnTeardown() override { Note("OnTeardown"); }
  void OnFocusChange(bool f) override { Note(f ? "Focus:1" : "Focus:0"); }
  void OnPauseChange(bool p) override { Note(p ? "Pause:1" : "Pause:0"); }
  void OnQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) {
    if (log) log->calls.push_back(id + "." + what);
  }
};

// Adds a Recorder to go that writes into log as id.
inline Recorder* Record(engine::SceneObject* go, CallLog& log, std::string id) {
  // OnWake runs inside AddComponent on an active object, before the log is set; so the
  // recorder is added to an inactive holder first when the caller wants OnWake recorded.
  bool active = go->ownShown();
  go->SetShown(false);
  auto* r = go->AddComponent<Recorder>();
  r->log = &log;
  r->id = std::move(id);
  go->SetShown(active);
  return r;
}
