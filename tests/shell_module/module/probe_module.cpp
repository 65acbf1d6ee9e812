// A test build of the logic module: the shipped registration list, plus probe classes that record
// what reaches them, and minimal stand-ins for the update screen and the interface manager so that
// start-up runs its whole road. Built twice, as variants 1 and 2 (PROBE_VARIANT), to tell loads
// apart.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_log.h"
#include "engine/core/event_router.h"
#include "engine/core/scene.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/script_components.h"
#include "shell/host/start_scenes.h"
#include "module/module_types.h"

namespace Probe {

using ScriptHost::ScriptObject;

// A function-local static of an inline function: g++ marks such statics STB_GNU_UNIQUE unless
// the module is built with -fno-gnu-unique, and a second load would then share the first one's.
inline int& Count() {
  static int count = 0;
  return count;
}
inline std::vector<std::string>& Entries() {
  static std::vector<std::string> entries;
  return entries;
}
void Record(std::string entry) { Entries().push_back(std::move(entry)); }

struct Journal {
  static std::vector<std::string> Take() { return std::exchange(Entries(), {}); }
};

struct Build {
  static int Variant() { return PROBE_VARIANT; }
};

struct Counter {
  static int Increment() { return ++Count(); }
  static int Get() { return Count(); }
};

// Every forwarded callback.
struct Recorder : ScriptObject {
  bool awoken = false;
  bool enabled = false;
  void OnWake() {
    awoken = true;
    Record("OnWake");
  }
  void OnActivate() {
    enabled = true;
    Record("OnActivate");
  }
  void Start() { Record("Start"); }
  void Update() { Record("Update"); }
  void OnFixedStep() { Record("OnFixedStep"); }
  void AfterUpdate() { Record("AfterUpdate"); }
  void OnDeactivate() { Record("OnDeactivate"); }
  void OnTeardown() { Record("OnTeardown"); }
  void OnQuit() { Record("OnQuit"); }
  void OnFocusChange(bool focus) { Record(std::string("OnFocusChange ") + (focus ? "true" : "false")); }
  void OnPauseChange(bool paused) { Record(std::string("OnPauseChange ") + (paused ? "true" : "false")); }
  void OnInView() { Record("OnInView"); }
  void OnOutOfView() { Record("OnOutOfView"); }
  void OnDragStart(engine::PointerEvent& e) {
    Record("OnDragStart " + (e.dragTaker ? e.dragTaker->name : std::string("-")));
  }
  void OnDragEnd(engine::PointerEvent&) { Record("OnDragEnd"); }
};

// Only two callbacks, and an "Update" that takes a parameter.
struct Sparse : ScriptObject {
  void OnWake() { Record("Sparse.OnWake"); }
  void Update() { Record("Sparse.Update"); }
};
struct WrongArity : ScriptObject {
  void Update(int) { Record("WrongArity.Update"); }
};

struct Named : ScriptObject {
  std::string ToString() const { return "named probe"; }
};

struct Base : ScriptObject {
  void Start() { Record("Base.Start"); }
};
struct Derived : Base {};

// An engine component of the module, named by a carrier.
struct Widget : engine::BehaviourComponent {
  void OnWake() override { Record("Widget.OnWake"); }
};

struct Value : ScriptObject {
  explicit Value(int v) : value(v) {}
  int value;
  int Scaled(int by) const { return value * by; }
};

struct Args {
  static std::string Concat(const std::string& text, int n) { return text + std::to_string(n); }
  static void Fail() { throw std::runtime_error("probe failure"); }
};

// Script code adding and finding script components.
struct Scripts {
  static bool AddRecorder(engine::SceneObject* go) {
    Recorder* r = ScriptHost::AddScriptComponent<Recorder>(go);
    return r && r->awoken && r->enabled;
  }
  static void AddDerived(engine::SceneObject* go) { ScriptHost::AddScriptComponent<Derived>(go); }
  static std::string Find(engine::SceneObject* go, const std::string& kind) {
    ScriptObject* found = nullptr;
    if (kind == "Recorder") found = ScriptHost::GetScriptComponent<Recorder>(go);
    if (kind == "Sparse") found = ScriptHost::GetScriptComponent<Sparse>(go);
    if (kind == "Base") found = ScriptHost::GetScriptComponent<Base>(go);
    if (kind == "Derived") found = ScriptHost::GetScriptComponent<Derived>(go);
    return found ? found->GetScriptClass()->FullName() : "none";
  }
};

// Stand-ins for the two classes that start-up names. The update screen waits for the test's
// go-ahead, then asks for the game scene as the real one does when every package is loaded.
bool& GoAhead() {
  static bool go = false;
  return go;
}
struct UpdateScreen : ScriptObject {
  bool asked = false;
  void Start() {
    engine::EngineLog::Log("stand-in update screen on module " + std::to_string(PROBE_VARIANT));
    Record("HotUpdate.Start");
  }
  void Update() {
    if (!GoAhead() || asked) return;
    asked = true;
    engine::SceneDirector::LoadScene(ScriptHost::StartScenes::kGameScene);
  }
};
struct Road {
  static void GoAhead() { Probe::GoAhead() = true; }
  // What an update that replaced the scripts package leaves in the registry.
  static void ReplaceScripts(const engine::AssetPackagePtr& scripts) {
    ScriptHost::HUResources::RemoveAssetBundle(scripts->name(), false);
    ScriptHost::HUResources::AddAssetBundle(scripts);
  }
  static std::vector<std::string> Packages() {
    std::vector<std::string> names;
    for (const auto& p : ScriptHost::HUResources::Backup()) names.push_back(p->name());
    return names;
  }
};
struct InterfaceManager : ScriptObject {
  void OnWake() {
    std::string packages;
    for (const auto& name : Road::Packages()) packages += " " + name;
    engine::EngineLog::Log("stand-in interface manager on module " + std::to_string(PROBE_VARIANT) + " with" + packages);
  }
};

void RegisterProbes(ScriptHost::ScriptTypes& types) {
  ScriptHost::RegisterModuleTypes(types);
  types.Class<Journal>("Probe.Journal").Static("Take", &Journal::Take);
  types.Class<Build>("Probe.Build").Static("Variant", &Build::Variant);
  types.Class<Counter>("Probe.Counter").Static("Increment", &Counter::Increment).Static("Get", &Counter::Get);
  types.Class<Recorder>("Probe.Recorder")
      .Method("OnWake", &Recorder::OnWake)
      .Method("OnActivate", &Recorder::OnActivate)
      .Method("Start", &Recorder::Start)
      .Method("Update", &Recorder::Update)
      .Method("OnFixedStep", &Recorder::OnFixedStep)
      .Method("AfterUpdate", &Recorder::AfterUpdate)
      .Method("OnDeactivate", &Recorder::OnDeactivate)
      .Method("OnTeardown", &Recorder::OnTeardown)
      .Method("OnQuit", &Recorder::OnQuit)
      .Method("OnFocusChange", &Recorder::OnFocusChange)
      .Method("OnPauseChange", &Recorder::OnPauseChange)
      .Method("OnInView", &Recorder::OnInView)
      .Method("OnOutOfView", &Recorder::OnOutOfView)
      .Method("OnDragStart", &Recorder::OnDragStart)
      .Method("OnDragEnd", &Recorder::OnDragEnd);
  types.Class<Sparse>("Probe.Sparse").Method("OnWake", &Sparse::OnWake).Method("Update", &Sparse::Update);
  types.Class<WrongArity>("Probe.WrongArity").Method("Update", &WrongArity::Update);
  types.Class<Named>("Probe.Named").Method("ToString", &Named::ToString);
  types.Class<Base>("Probe.Base").Method("Start", &Base::Start);
  types.Class<Derived>("Probe.Derived").Base<Base>();
  types.Component<Widget>("Probe.Widget");
  types.Class<Value>("Probe.Value").Constructor<int>().Method("Scaled", &Value::Scaled);
  types.Class<Args>("Probe.Args").Static("Concat", &Args::Concat).Static("Fail", &Args::Fail);
  types.Class<Scripts>("Probe.Scripts")
      .Static("AddRecorder", &Scripts::AddRecorder)
      .Static("AddDerived", &Scripts::AddDerived)
      .Static("Find", &Scripts::Find);
  types.Class<Road>("Probe.Road")
      .Static("GoAhead", &Road::GoAhead)
      .Static("ReplaceScripts", &Road::ReplaceScripts)
      .Static("Packages", &Road::Packages);
  types.Class<UpdateScreen>("ScriptHost.HotUpdate").Method("Start", &UpdateScreen::Start).Method("Update", &UpdateScreen::Update);
  types.Class<InterfaceManager>("UIManager").Method("OnWake", &InterfaceManager::OnWake);
}

}  // namespace Probe

QUORIN_MODULE_ENTRY(Probe::RegisterProbes)
