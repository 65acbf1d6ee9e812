/*
 * Draws a name from a loaded list into an input field and turns the field's text into a
 * role-creation request. Waking loads the list before the first draw and wires two buttons, one to
 * draw again and one to check and send. The answer goes to OnCreated(), which leaves the page
 * alone if no role came back and otherwise hands over to the rest of the game. The button and
 * answer callbacks hold a Ref to the page and do nothing once it is gone.
 */
#include "pages/login/create_role.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text_input.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"
#include "services/logic_service.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

void LogError(const std::string& line) { engine::EngineLog::LogError("CreateRole: " + line); }

// A missing node gives an empty path, so PostPage() can name its controls without testing each
// one.
std::string Path(const engine::Transform* node) { return node ? node->sceneObject()->Path() : std::string(); }

}  // namespace

// The result has one entry more than the text has line feeds, so even an empty text gives a list
// with one empty entry, never an empty list.
std::vector<std::string> CreateRole::SplitNames(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void CreateRole::OnWake() {
  // 1. The name field and the name list.
  roleName_ = engine::Ref<engine::TextInput>(Utils::Find<engine::TextInput>(transform(), "roleName"));
  if (transform()->Find("roleName") && !roleName_) LogError("roleName is not an input field");
  names_.clear();
  if (auto list = ScriptHost::ResourcesLoader::Load<engine::TextAsset>(kNameList)) names_ = SplitNames(list->text());
  else LogError(std::string("no name list ") + kNameList + "; the name field starts empty");
  // 2. A random name.
  RandomName();
  engine::Ref<CreateRole> self(this);
  // 3. Another random name on demand.
  if (auto* btn = Utils::Find<engine::Transform>(transform(), "roleName/RandomBtn")) {
    Extend::Btn(btn, [self] {
      if (!self) return;
      self->RandomName();
      self->PostPage();
    }, true);
  }
  // 4. Create.
  if (auto* btn = Utils::Find<engine::Transform>(transform(), "ConfirmBtn")) {
    Extend::Btn(btn, [self] {
      if (self) self->Create();
    }, true);
  }
  // Comes after the first draw, because the posted line contains the name now in the field.
  PostPage();
}

void CreateRole::PostPage() const {
  if (!sceneObject()->shownInTree()) return;
  engine::TextInput* field = roleName_.get();
  engine::NoticeText line = "创建角色 名字 " + (field ? field->text() : std::string());
  line += engine::Notices::Control("name", Path(transform()->Find("roleName")));
  line += engine::Notices::Control("random", Path(transform()->Find("roleName/RandomBtn")));
  line += engine::Notices::Control("create", Path(transform()->Find("ConfirmBtn")));
  engine::Notices::Post(engine::Notices::kPage, line);
}

void CreateRole::RandomName() {
  engine::TextInput* field = roleName_.get();
  if (!field || names_.empty()) return;
  // The index is used unchecked below, so the upper bound has to be exclusive: three names allow
  // 0, 1 and 2.
  const int index = UtilsExtend::RandomRange(0, static_cast<int>(names_.size()));
  field->SetText(names_[static_cast<size_t>(index)]);
}

void CreateRole::Create() {
  engine::TextInput* field = roleName_.get();
  if (!field) return;
  const std::string name = field->text();
  // Only the illegal flag of the chat name check counts; the name goes out as typed.
  bool illegal = false;
  ChatService::maskWords(name, illegal);
  if (illegal) {
    ExtentOfTips::Fly(kIllegalName);
    return;
  }
  LogicService* logic = LogicService::GetInstance();
  if (!logic) {
    LogError("no game connection owner to create the role on");
    return;
  }
  engine::Ref<CreateRole> self(this);
  // The name is captured by value, so the request does not depend on the field after this point.
  logic->CreateRole([name](LogicSer::ReqCreateNewRole& req) { req.Name = name; },
                    [self](std::shared_ptr<LogicSer::ResCreateNewRole> res) {
                      if (self) self->OnCreated(res);
                    });
}

void CreateRole::OnCreated(const std::shared_ptr<LogicSer::ResCreateNewRole>& res) {
  // Tested before any step is taken, since the steps below cannot be undone and need res->Info.
  if (!res || !res->Info) {
    LogError("the creation answer holds no role; the page stays");
    return;
  }
  // In this order, in this one step: the loading sequence, the page gone, the new role, the chat.
  if (UIManager* manager = UIManager::instance.get()) manager->StartLoadingPage();
  else LogError("no interface manager to start the loading sequence");
  // Nothing after this line touches a member of the page. The answer itself stays valid, because
  // the calling callback holds its own shared_ptr to it.
  engine::Destroy(sceneObject());
  ServerData::SetRoleData(res->Info, true);
  if (ChatService* chat = ChatService::GetInstance()) chat->StartServer();
}
