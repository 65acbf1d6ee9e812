// A test build of the logic module: the shipped registration list, plus probe classes that record
// what reaches them, and minimal stand-ins for the update screen and the interface manager so that
// start-up runs its whole road. Built twice, as variants 1 and 2 (PROBE_VARIANT), to tell loads
// apart.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/event_system.h"
#include "engine/core/scene.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/script_components.h"
#include "shell/host/start_scenes.h"
#include "shell/module/module_types.h"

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
  void Awake() {
    awoken = true;
    Record("Awake");
  }
  void OnEnable() {
    enabled = true;
    Record("OnEnable");
  }
  void Start() { Record("Start"); }
  void Update() { Record("Update"); }
  void FixedUpdate() { Record("FixedUpdate"); }
  void LateUpdate() { Record("LateUpdate"); }
  void OnDisable() { Record("OnDisable"); }
  void OnDestroy() { Record("OnDestroy"); }
  void OnApplicationQuit() { Record("OnApplicationQuit"); }
  void OnApplicationFocus(bool focus) { Record(std::string("OnApplicationFocus ") + (focus ? "true" : "false")); }
  void OnApplicationPause(bool paused) { Record(std::string("OnApplicationPause ") + (paused ? "true" : "false")); }
  void OnBecameVisible() { Record("OnBecameVisible"); }
  void OnBecameInvisible() { Record("OnBecameInvisible"); }
  void OnBeginDrag(engine::PointerEventData& e) {
    Record("OnBeginDrag " + (e.pointerDrag ? e.pointerDrag->name : std::string("-")));
  }
  void OnEndDrag(engine::PointerEventData&) { Record("OnEndDrag"); }
};

// Only two callbacks, and an "Update" that takes a parameter.
struct Sparse : ScriptObject {
  void Awake() { Record("Sparse.Awake"); }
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
struct Widget : engine::MonoBehaviour {
  void Awake() override { Record("Widget.Awake"); }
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
  static bool AddRecorder(engine::GameObject* go) {
    Recorder* r = ScriptHost::AddScriptComponent<Recorder>(go);
    return r && r->awoken && r->enabled;
  }
  static void AddDerived(engine::GameObject* go) { ScriptHost::AddScriptComponent<Derived>(go); }
  static std::string Find(engine::GameObject* go, const std::string& kind) {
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
    engine::Debug::Log("stand-in update screen on module " + std::to_string(PROBE_VARIANT));
    Record("HotUpdate.Start");
  }
  void Update() {
    if (!GoAhead() || asked) return;
    asked = true;
    engine::SceneManager::LoadScene(ScriptHost::StartScenes::kGameScene);
  }
};
struct Road {
  static void GoAhead() { Probe::GoAhead() = true; }
  // What an update that replaced the scripts package leaves in the registry.
  static void ReplaceScripts(const engine::AssetBundlePtr& scripts) {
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
  void Awake() {
    std::string packages;
    for (const auto& name : Road::Packages()) packages += " " + name;
    engine::Debug::Log("stand-in interface manager on module " + std::to_string(PROBE_VARIANT) + " with" + packages);
  }
};

void RegisterProbes(ScriptHost::ScriptTypes& types) {
  ScriptHost::RegisterModuleTypes(types);
  types.Class<Journal>("Probe.Journal").Static("Take", &Journal::Take);
  types.Class<Build>("Probe.Build").Static("Variant", &Build::Variant);
  types.Class<Counter>("Probe.Counter").Static("Increment", &Counter::Increment).Static("Get", &Counter::Get);
  types.Class<Recorder>("Probe.Recorder")
      .Method("Awake", &Recorder::Awake)
      .Method("OnEnable", &Recorder::OnEnable)
      .Method("Start", &Recorder::Start)
      .Method("Update", &Recorder::Update)
      .Method("FixedUpdate", &Recorder::FixedUpdate)
      .Method("LateUpdate", &Recorder::LateUpdate)
      .Method("OnDisable", &Recorder::OnDisable)
      .Method("OnDestroy", &Recorder::OnDestroy)
      .Method("OnApplicationQuit", &Recorder::OnApplicationQuit)
      .Method("OnApplicationFocus", &Recorder::OnApplicationFocus)
      .Method("OnApplicationPause", &Recorder::OnApplicationPause)
      .Method("OnBecameVisible", &Recorder::OnBecameVisible)
      .Method("OnBecameInvisible", &Recorder::OnBecameInvisible)
      .Method("OnBeginDrag", &Recorder::OnBeginDrag)
      .Method("OnEndDrag", &Recorder::OnEndDrag);
  types.Class<Sparse>("Probe.Sparse").Method("Awake", &Sparse::Awake).Method("Update", &Sparse::Update);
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
  types.Class<InterfaceManager>("UIManager").Method("Awake", &InterfaceManager::Awake);
}

}  // namespace Probe

QUORIN_MODULE_ENTRY(Probe::RegisterProbes)
