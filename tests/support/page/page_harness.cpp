/*
 * Builds a running game around one test and records what the code under test sends and shows. The
 * constructor registers components and packages, installs its hooks and only then loads the game
 * scene; the destructor takes these down again. Requests arrive through the observer of SocketTcp
 * and windows, toasts and pages through engine notices, each appended to a list that the query
 * methods filter. Replies go the other way, through the newest LocalLink of a connection, and
 * reach their handlers once Step runs frames.
 */
#include "tests/support/page/page_harness.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/scene.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"
#include "foundation/event_manager.h"
#include "foundation/host/task_helper.h"
#include "foundation/shell_doors.h"
#include "protocol/common/common_protocol.h"
#include "shell/assets/hu_resources.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset_package.h"
#include "shell/host/script_domain.h"
#include "shell/host/start_scenes.h"
#include "shell/host_widgets/host_widget_components.h"
#include "shell/ui/ui_doors.h"
#include "module/client_wiring.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"
#include "services/login_service.h"
#include "services/logic_service.h"

namespace harness {

namespace {

// Registers every built-in package that the registry does not hold yet.
void RegisterBuiltinPackages() {
  const std::filesystem::path folder = std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "AssetBundles" || ScriptHost::HUResources::Contains(name)) continue;
    std::string error;
    auto bundle = engine::AssetPackage::LoadFile(entry.path(), &error);
    if (!bundle) throw std::runtime_error("page harness: package " + name + ": " + error);
    ScriptHost::HUResources::AddAssetBundle(bundle);
  }
  // A folder that cannot be opened yields an end iterator, so the loop body runs zero times and
  // the failure shows only here.
  if (ec) throw std::runtime_error("page harness: no built-in packages in " + folder.string());
}

// Loading masks and plain masks sit in the same list of open windows but carry no message, so the
// window queries and Press look past them.
bool IsMessageWindow(const TipsNode* n) {
  return n->kind() != TipsNode::Kind::Loading && n->kind() != TipsNode::Kind::Mask;
}

}  // namespace

PageHarness::PageHarness(PageHarnessOptions options)
    : Harness(HarnessOptions{20, options.unixMillis, options.dataParent}), options_(options) {
  engine::UiComponents::Register();
  engine::WorldComponents::Register();
  RegisterHostWidgetComponents();  // the host's compiled widgets, as the application registers them
  ScriptHost::ResourcesLoader::InstallResolvers();
  RegisterBuiltinPackages();
  TaskHelper::ClearAll();
  // The shipped module's types and doors over the linked code, as its entry function registers
  // them in the application.
  ScriptHost::ScriptDomain::UseLinkedModule(ClientWiring::EnterShippedModule);
  // Left out unless asked for: the game scene then has no connection owners, no login page.
  if (!options_.connectionOwners) UIDoors::addConnectionOwners.Set([](UIManager&) {});
  // These two doors are replaced after the module's entry has run, since it registers doors
  // itself, and before the scene loads, since the interface manager makes the login page as it
  // wakes.
  if (!options_.loginPage) UIDoors::createLoginPage.Set([](engine::Transform*) {});
  LoginService::ClearSession();
  ChatService::ClearHistories();

  // The fixture role: level 1 with an empty bag, held by the real player model.
  ServerData::Clear();
  // The harness and ServerData share this one record, so a change made through Role() is what the
  // pages read.
  role_ = std::make_shared<LogicSer::AccountInfo>();
  role_->Level = 1;
  role_->Package = std::make_shared<LogicSer::Package>();
  ServerData::roleInfo = role_;

  // Installed before the scene loads, so that requests made by the scene's own objects are
  // recorded too. The hooks capture this and must be removed before the harness goes away.
  SocketTcp::sendObserver = [this](const SocketTcp::SentRequest& r) { requests_.push_back(r); };
  if (options_.links == PageHarnessOptions::Links::Local) {
    SocketTcp::linkFactory = [this](Connection c, const std::string& addr, int port, engine::Transform* node,
                                    std::function<void()> onConnected) -> std::shared_ptr<NetLink> {
      auto link = LocalLink::Make(c, addr, port, node, std::move(onConnected), true);
      // Kept as a weak pointer: the list is for lookup and does not keep a dropped connection
      // alive.
      links_[c].push_back(link);
      return link;
    };
  }
  noticeId_ = engine::Notices::Subscribe([this](const engine::Notice& n) { OnNotice(n); });

  // The application's own game scene.
  ScriptHost::StartScenes::Register();
  engine::SceneDirector::LoadScene(ScriptHost::StartScenes::kGameScene);
  // Connect needs an object to put connections on, so one is created under the same name when the
  // scene brought none.
  netOwner_ = engine::SceneObject::Find(ClientWiring::kConnectionOwners);
  if (!netOwner_) netOwner_ = engine::SceneObject::Create(ClientWiring::kConnectionOwners);
}

// The order matters. Notices stop first, so that the shutdown cannot write into the lists; the
// connections made here are released while the engine still stands, so that their links can
// destroy their components. Doors, observers and static data are cleared once no frame can run any
// more, and the base class's destructor follows this body.
PageHarness::~PageHarness() {
  engine::Notices::Unsubscribe(noticeId_);
  made_.clear();
  engine().Shutdown();
  ServerData::Clear();
  LoginService::ClearSession();
  ChatService::ClearHistories();
  ChatService::showChatPage.Unset();
  SocketTcp::linkFactory = nullptr;
  SocketTcp::sendObserver = nullptr;
  ShellDoors::showMask.Unset();
  ShellDoors::endMask.Unset();
  TaskHelper::ClearAll();
  TaskHelper::escapeAction.Unset();
  engine::PreferenceStore::Close();
  ScriptHost::ScriptDomain::Dispose();
}

// Only whole frames run and the rest is dropped, not carried over: with 20 ms frames, Step(50)
// runs two (done is 20, then 40, and 60 ends the loop) and Step(10) runs none.
void PageHarness::Step(int64_t ms) {
  const int64_t frame = engine().frameLengthMillis();
  for (int64_t done = frame; done <= ms; done += frame) {
    // The wall clock moves before the frame, so code inside the frame already reads the new time.
    wallClock().AdvanceMillis(frame);
    engine().Step(frame);
  }
}

// The condition is tested before the deadline, so one that already holds returns true without
// running a frame. The timeout counts real time while each round moves the engine by 20 ms: 100
// rounds are 2000 ms of engine time, though they may take little more than 100 ms.
bool PageHarness::StepUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Step(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

UIManager& PageHarness::ui() const {
  UIManager* m = UIManager::instance.get();
  if (!m) throw std::logic_error("page harness: no interface manager");
  return *m;
}

std::shared_ptr<SocketTcp> PageHarness::Connect(Connection connection, std::function<void()> onConnected,
                                                std::string addr, int port) {
  auto net = SocketTcp::NewInstance(connection, std::move(addr), port, netOwner_->transform(), std::move(onConnected));
  // Held until the harness ends, so a test may ignore the returned pointer without losing the
  // connection.
  if (net) made_.push_back(net);
  // The game connection is the one the pages find on the game connection's owner.
  if (net && connection == Connection::Game) {
    LogicService* owner = LogicService::GetInstance();
    if (!owner) owner = netOwner_->AddComponent<LogicService>();
    // A net already set stays, so a second game connection does not take the place of the first.
    if (!owner->net) owner->net = net;
  }
  return net;
}

LocalLink& PageHarness::Link(Connection connection) const {
  const auto it = links_.find(connection);
  if (it != links_.end()) {
    // Searched from the newest back, passing over links that have been released; when none is left
    // alive the call throws just as if none had been made.
    for (auto link = it->second.rbegin(); link != it->second.rend(); ++link)
      if (auto alive = link->lock()) return *alive;
  }
  throw std::logic_error("page harness: no local connection of kind " +
                         std::to_string(static_cast<int>(connection)) + " was made");
}

const SocketTcp::SentRequest& PageHarness::LastRequest() const {
  if (requests_.empty()) throw std::logic_error("page harness: no request was sent");
  return requests_.back();
}

void PageHarness::ErrorPush(int32_t rpcCode, int level, std::string info, Connection connection) {
  CommonProtocol::ErrorCode error;
  error.RpcCode = rpcCode;
  error.Level = level;
  error.Info = Serializer::NullableString(std::move(info));
  // Two ids are in play: the message travels under the error push's own id, while RpcCode inside
  // it names the request that failed.
  Link(connection).Deliver(static_cast<int32_t>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo),
                           Serializer::Proto::Marshal(error));
}

void PageHarness::SetLevel(int level) {
  role_->Level = level;
  // Raised after the level is written, so listeners that read the role see the new value.
  EventManager::Invoke(EventManager::EType::LevelUp);
}

void PageHarness::OnNotice(const engine::Notice& notice) {
  if (notice.kind == engine::Notices::kToast) {
    // The notice serves only as the signal; text and colour are read from the newest label in the
    // showing list. A label without a Text component leaves no record.
    const auto& showing = TipsManager::msgShowingList;
    engine::SceneObject* label = showing.empty() ? nullptr : showing.back().get();
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    if (text) toasts_.push_back({text->text, text->color});
  } else if (notice.kind == engine::Notices::kAlert || notice.kind == engine::Notices::kQuestion ||
             notice.kind == engine::Notices::kItems) {
    // The window is read while the notice is being handled, so its text stays on record after it
    // closes. One without a message line is recorded with an empty text.
    if (TipsNode* top = TopWindow()) windows_.push_back({top->kind(), top->msgLine ? top->msgLine->text : ""});
  } else if (notice.kind == engine::Notices::kPage) {
    pages_.push_back(notice);
  }
}

std::vector<std::string> PageHarness::ToastTexts() const {
  std::vector<std::string> out;
  for (const Toast& t : toasts_) out.push_back(t.text);
  return out;
}

std::vector<engine::SceneObject*> PageHarness::ToastLabels() const {
  std::vector<engine::SceneObject*> out;
  for (const auto& r : TipsManager::msgShowingList)
    if (engine::SceneObject* g = r.get()) out.push_back(g);
  return out;
}

std::vector<std::string> PageHarness::Alerts() const {
  std::vector<std::string> out;
  for (const WindowSeen& w : windows_)
    if (w.kind == TipsNode::Kind::Alert) out.push_back(w.text);
  return out;
}

std::vector<std::string> PageHarness::Questions() const {
  std::vector<std::string> out;
  for (const WindowSeen& w : windows_)
    if (w.kind == TipsNode::Kind::Confirm || w.kind == TipsNode::Kind::Input) out.push_back(w.text);
  return out;
}

TipsNode* PageHarness::TopWindow() const {
  TipsNode* top = nullptr;
  // The last match wins, as the list is taken to run from bottom to top. A loading mask above a
  // question therefore does not hide the question from this query.
  for (TipsNode* n : TipsManager::OpenWindows())
    if (IsMessageWindow(n)) top = n;
  return top;
}

int PageHarness::OpenWindowCount() const {
  int count = 0;
  for (TipsNode* n : TipsManager::OpenWindows()) count += IsMessageWindow(n);
  return count;
}

int PageHarness::LoadingMasks() const {
  int count = 0;
  for (TipsNode* n : TipsManager::OpenWindows()) count += n->kind() == TipsNode::Kind::Loading;
  return count;
}

int PageHarness::LoadingPanelsShown() const {
  int count = 0;
  // A loading mask can be open while its panel is still hidden or absent, so the panel's
  // visibility in the tree is checked as well.
  for (TipsNode* n : TipsManager::OpenWindows())
    count += n->kind() == TipsNode::Kind::Loading && n->loadingNode && n->loadingNode->sceneObject()->shownInTree();
  return count;
}

bool PageHarness::InputBlocked(const engine::SceneObject* target) const {
  return engine::InputBlocker::IsBlocked(target);
}

std::vector<std::string> PageHarness::PagesShown() const {
  std::vector<std::string> out;
  for (const engine::Notice& page : pages_) out.push_back(page.text);
  return out;
}

std::vector<std::string> PageHarness::PageTexts() const {
  std::vector<std::string> out;
  for (const engine::Notice& page : pages_) {
    std::string text = page.text;
    const auto& controls = page.controls;
    // Controls are stripped from the last to the first because only the end of the text is
    // compared. With groups "A" and "B", "TitleAB" loses "B", then "A", and leaves "Title"; going
    // forwards, "A" would not match at the end. A group that does not match is passed over.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      const std::string group = engine::Notices::Control(it->first, it->second).text;
      if (text.size() >= group.size() && text.compare(text.size() - group.size(), group.size(), group) == 0)
        text.resize(text.size() - group.size());
    }
    out.push_back(std::move(text));
  }
  return out;
}

bool PageHarness::Press(std::string_view pathInWindow) {
  TipsNode* top = TopWindow();
  if (!top) return false;
  engine::Transform* control = top->transform()->Find(pathInWindow);
  if (!control || !control->sceneObject()->shownInTree()) return false;
  // Read before the click, because the click and the frames after it may close the window or
  // change what covers it. A covered button is still clicked and the frames still run, but the
  // result is false.
  const bool blocked = engine::InputBlocker::IsBlocked(control->sceneObject());
  const bool clicked = engine::EventRouter::Click(control->sceneObject());
  Step(100);
  return clicked && !blocked;
}

}  // namespace harness
