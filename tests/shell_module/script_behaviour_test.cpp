// The component carrier and the script-component operations, with classes of a test build of the
// module loaded from bytes.
#include <algorithm>

#include "engine/core/event_router.h"
#include "shell/host/script_behaviour.h"
#include "tests/shell_module/module_fixture.h"

namespace moduletest {
namespace {

using ScriptHost::ScriptBehaviour;
using Strings = std::vector<std::string>;

// Drives script classes of test build 1 through the ScriptBehaviour carrier and checks which
// engine callbacks arrive, and in what order. A test puts a carrier on a scene object, runs frames
// or engine calls, then compares the journal that the probe methods write inside the module.
// Reading the journal also empties it, so a comparison covers only what happened since the
// previous read. The module is loaded in SetUp because both the carriers and the journal calls
// reach its classes by name.
class Carrier : public ModuleTest {
 protected:
  void SetUp() override { LoadProbe(1); }

  // A carrier of the class on a new object, built without waking and then woken, as a template
  // or scene builds it.
  ScriptBehaviour* Carry(const std::string& cls, bool active = true, const char* name = "probe") {
    // Waking is held back while the object is assembled: the carrier looks its class up in OnWake,
    // so Name has to be set by then.
    h.engine().SuspendWake();
    engine::SceneObject* go = engine::SceneObject::Create(name);
    go->SetShown(active);
    auto* carrier = go->AddComponent<ScriptBehaviour>();
    carrier->Name = cls;
    h.engine().ResumeWake();
    h.engine().Wake(go);
    return carrier;
  }
  static long Count(const Strings& entries, const std::string& entry) {
    return std::count(entries.begin(), entries.end(), entry);
  }
};

TEST_F(Carrier, ForwardsEveryEngineCallbackByName) {
  ScriptBehaviour* carrier = Carry("Probe.Recorder");
  engine::SceneObject* go = carrier->sceneObject();
  EXPECT_EQ(Journal(), (Strings{"OnWake", "OnActivate"}));
  ASSERT_TRUE(carrier->ScriptInstance());
  EXPECT_EQ(carrier->ScriptInstance()->behaviour(), carrier) << "the carrier is the object's engine side";
  EXPECT_EQ(carrier->ScriptInstance()->sceneObject(), go);
  EXPECT_EQ(carrier->Domain(), ScriptDomain::Current());

  h.Frames(1);
  EXPECT_EQ(Journal(), (Strings{"Start", "OnFixedStep", "Update", "AfterUpdate"}));
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationFocus(true);
  h.engine().SetApplicationPause(true);
  h.engine().SetApplicationPause(false);
  // The probe appends the name of the event's drag taker, hence "OnDragStart probe" for an object
  // with the default name.
  engine::EventRouter::DragStart(go);
  engine::EventRouter::DragEnd(go);
  h.engine().DeliverQuit();
  // Hiding and showing again repeats OnDeactivate and OnActivate but not OnWake. Destroying the
  // object while it is shown deactivates it once more before OnTeardown.
  go->SetShown(false);
  go->SetShown(true);
  engine::DestroyAtOnce(go);
  EXPECT_EQ(Journal(), (Strings{"OnFocusChange false", "OnFocusChange true", "OnPauseChange true",
                                "OnPauseChange false", "OnDragStart probe", "OnDragEnd", "OnQuit",
                                "OnDeactivate", "OnActivate", "OnDeactivate", "OnTeardown"}));
}

TEST_F(Carrier, OnlyTheCallbacksAClassHasReachIt) {
  Carry("Probe.Sparse");
  Carry("Probe.WrongArity", true, "wrong");
  h.Frames(2);
  EXPECT_EQ(Journal(), (Strings{"Sparse.OnWake", "Sparse.Update", "Sparse.Update"}))
      << "an Update taking a parameter is not the frame callback";
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(Carrier, AnInactiveObjectForwardsNothingUntilItIsActivated) {
  ScriptBehaviour* carrier = Carry("Probe.Recorder", false);
  h.Frames(1);
  EXPECT_TRUE(Journal().empty());
  // The script object is made when the carrier wakes, not when Name is assigned, so there is none
  // yet.
  EXPECT_FALSE(carrier->ScriptInstance());
  carrier->sceneObject()->SetShown(true);
  EXPECT_EQ(Journal(), (Strings{"OnWake", "OnActivate"}));
}

TEST_F(Carrier, AClassTheModuleLacksIsLoggedAndTheCarrierStaysEmpty) {
  ScriptBehaviour* carrier = Carry("Probe.Missing");
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "probe: ScriptBehaviour.OnWake"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "no script class \"Probe.Missing\" in the logic module"));
  EXPECT_FALSE(carrier->ScriptInstance());
  // Drops the errors of the failed wake, so the count below covers the two later frames alone.
  h.ClearLogs();
  h.Frames(2);
  EXPECT_EQ(h.ErrorCount(), 0) << "it forwards nothing afterwards";
}

TEST_F(Carrier, ReachesBaseClassMethodsConvertsToTextAndHostsModuleComponents) {
  // Derived registers no method of its own, so the Start entry can only come from the lookup going
  // on to its base class.
  Carry("Probe.Derived");
  h.Frames(1);
  EXPECT_EQ(Journal(), Strings{"Base.Start"});

  // Recorder registers no ToString and yields its class name; Named supplies its own text.
  EXPECT_EQ(Carry("Probe.Recorder")->ToString(), "Probe.Recorder");
  EXPECT_EQ(Carry("Probe.Named")->ToString(), "named probe");

  ScriptBehaviour* widget = Carry("Probe.Widget");
  ASSERT_TRUE(widget->hostedComponent());
  EXPECT_EQ(widget->hostedComponent()->sceneObject(), widget->sceneObject());
  EXPECT_FALSE(widget->ScriptInstance());
  // The journal also holds what the Recorder carrier above wrote on waking, so the widget's entry
  // is counted instead of comparing the whole list.
  Strings entries = Journal();
  EXPECT_EQ(Count(entries, "Widget.OnWake"), 1);
}

// Script code adding a script component: the object is active afterwards, and the component has
// woken before the call returns when the object's parents are active; it wakes once either way.
TEST_F(Carrier, AddScriptComponentWakesTheComponentBeforeItReturns) {
  engine::SceneObject* go = engine::SceneObject::Create("target");
  go->SetShown(false);
  // AddRecorder returns true only if OnWake and OnActivate have both set their flags by the time
  // the component is handed back.
  EXPECT_TRUE(ScriptDomain::Invoke<bool>("Probe.Scripts", "AddRecorder", nullptr, {go}));
  EXPECT_TRUE(go->ownShown());
  auto* carrier = go->GetComponent<ScriptBehaviour>();
  ASSERT_TRUE(carrier && carrier->ScriptInstance());
  EXPECT_EQ(carrier->Name, "Probe.Recorder");
  EXPECT_EQ(Journal(), (Strings{"OnWake", "OnActivate"}));

  engine::SceneObject* parent = engine::SceneObject::Create("parent");
  engine::SceneObject* child = engine::SceneObject::Create("child");
  child->transform()->AttachTo(parent->transform());
  parent->SetShown(false);
  // The hidden parent holds the wake back, so the flags are still unset and the result is false.
  // Showing the parent then delivers both callbacks.
  EXPECT_FALSE(ScriptDomain::Invoke<bool>("Probe.Scripts", "AddRecorder", nullptr, {child}));
  EXPECT_TRUE(child->ownShown());
  EXPECT_TRUE(Journal().empty());
  parent->SetShown(true);
  EXPECT_EQ(Journal(), (Strings{"OnWake", "OnActivate"}));
}

// Finding a script component matches the exact class, not a base class, and wakes a carrier that
// has not woken yet; its OnWake still runs only once.
TEST_F(Carrier, GetScriptComponentMatchesTheExactClass) {
  auto find = [](engine::SceneObject* go, const char* kind) {
    return ScriptDomain::Invoke<std::string>("Probe.Scripts", "Find", nullptr, {go, std::string(kind)});
  };
  engine::SceneObject* go = Carry("Probe.Sparse")->sceneObject();
  // The object now has two carriers, so a lookup has to choose between them by class.
  ScriptDomain::Call("Probe.Scripts", "AddDerived", nullptr, {go});
  EXPECT_EQ(find(go, "Sparse"), "Probe.Sparse");
  EXPECT_EQ(find(go, "Derived"), "Probe.Derived");
  EXPECT_EQ(find(go, "Base"), "none");
  EXPECT_EQ(find(go, "Recorder"), "none");
  // Discards the entries from waking Sparse, so the next comparison starts empty.
  Journal();

  engine::SceneObject* sleeping = Carry("Probe.Recorder", false, "sleeping")->sceneObject();
  // The lookup needs an instance to return, so it wakes the carrier although the object stays
  // hidden; OnActivate waits until it is shown.
  EXPECT_EQ(find(sleeping, "Recorder"), "Probe.Recorder");
  EXPECT_EQ(Journal(), Strings{"OnWake"});
  sleeping->SetShown(true);
  EXPECT_EQ(Journal(), Strings{"OnActivate"}) << "no second OnWake";
}

}  // namespace
}  // namespace moduletest
