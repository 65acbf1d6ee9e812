/*
 * Drives the guild page, which has one view for players outside a guild and one for members.
 * ShowPage picks the view by the role's guild name and asks the server for its data; the reply
 * handlers then draw the rows. The member reply also sets guildPersonSelfType, the player's own
 * rank, which decides the leader's buttons and who may open the management panel. Actions go out
 * as requests, and the page changes when the reply comes, in some cases by loading the view again.
 * Callbacks that need the page hold a Ref and test it, since a reply can arrive after the page is
 * gone.
 */
#include "pages/social/guild.h"

#include <algorithm>
#include <vector>

#include "config/extend_cells.h"
#include "config/extend_guild.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/ui/tips_manager.h"

namespace {

using LogicSer::GuildPersonType;
using LogicSer::MsgId;
using SocialPages::Format;
using SocialPages::SetShown;
using SocialPages::SetText;

constexpr const char* kBadName = "行会名字不规范";
constexpr const char* kFoundQuestion = "创建行会需要沃玛号角*1 金币*100W,等级达到35级";
constexpr const char* kApplyQuestion = "确定向该行会发送申请吗？";
constexpr const char* kLeaveQuestion = "是否确定退出行会？退出行会后24小时内无法加入其他行会";
constexpr const char* kNoRight = "没有管理权限";
constexpr const char* kNotSelf = "不允许操作自己";
constexpr const char* kSetDone = "设置成功";

// A name the server may accept: 1 to 10 UTF-16 units and no space.
bool NameIsValid(const std::string& name) {
  // The length is counted in UTF-16 units, not bytes: a common Chinese character is three bytes in
  // UTF-8 but one unit here, while a character outside the basic plane, such as most emoji, counts
  // as two. An empty name fails, and only the ASCII space is looked for.
  const int length = engine::TextInput::Utf16Length(name);
  return length > 0 && length <= Guild::kMaxNameLength && name.find(' ') == std::string::npos;
}

}  // namespace

// ---- GuildPersonInfo ----

std::string GuildPersonInfo::TitleText(GuildPersonType type) {
  // Member leaves the switch for the shared return below, which also serves a value that matches
  // no case, so an unknown rank reads as a plain member.
  switch (type) {
    case GuildPersonType::Officer:
      return UtilsExtend::ColorText("官员", "yellow");
    case GuildPersonType::GuilderFu:
      return UtilsExtend::ColorText("副会长", "red");
    case GuildPersonType::GuilderPlus:
      return UtilsExtend::ColorText("会长", "red");
    case GuildPersonType::Member:
      break;
  }
  return "会员";
}

void GuildPersonInfo::show() {
  // The children are looked up once per row component. A later draw into the same row finds init
  // set and goes straight to writing the texts.
  if (init) return;
  engine::Transform* t = transform();
  roleName = Utils::Find<engine::Text>(t, "roleName");
  lv = Utils::Find<engine::Text>(t, "lv");
  state = Utils::Find<engine::Text>(t, "state");
  title = Utils::Find<engine::Text>(t, "title");
  confirm = Utils::Find<engine::Transform>(t, "confirm");
  cancel = Utils::Find<engine::Transform>(t, "cancel");
  init = true;
}

// Fills the texts shared by member and applicant rows. The lookup comes first because the fields
// are empty until show() has run; a text the template lacks is skipped.
void GuildPersonInfo::Show(const LogicSer::GuildPerson& person) {
  show();
  if (engine::Text* t = roleName.get()) t->text = person.Name.str();
  if (engine::Text* t = title.get()) t->text = TitleText(person.TypeOfPerson);
  if (engine::Text* t = lv.get()) t->text = "等级:" + std::to_string(person.Level) + " ";
  if (engine::Text* t = state.get())
    t->text = person.Online ? UtilsExtend::ColorText("在线", "green") : "离线:" + UtilsExtend::GetDay(person.LastOnlineTime);
}

// The applicant form of a row: the same texts plus two working answer buttons. Member rows use the
// shorter overload, and their caller hides both buttons.
void GuildPersonInfo::Show(const LogicSer::GuildPerson& person, std::function<void()> onConfirm,
                           std::function<void()> onCancel) {
  Show(person);
  if (engine::Transform* c = confirm.get()) {
    SetShown(c, true);
    Extend::Btn(c, std::move(onConfirm), true);
  }
  if (engine::Transform* c = cancel.get()) {
    SetShown(c, true);
    Extend::Btn(c, std::move(onCancel), true);
  }
}

// ---- Guild: creation and showing ----

engine::Transform* Guild::Member(std::string_view path) const {
  // Paths are relative to the member view, so this gives null until OnWake has found
  // guildMemberPage.
  engine::Transform* page = guildMemberPage.get();
  return page ? Utils::Find<engine::Transform>(page, path) : nullptr;
}

// Goes through instance because the push handler captures no page. A push that comes while no page
// exists is dropped; the next member-page reply brings the bulletin again.
void Guild::OnBulletinNotify(const std::string& bulletin) {
  Guild* page = instance.get();
  if (!page) return;
  if (engine::Transform* view = page->guildMemberPage.get())
    SetText(view, "mainPage/guildBulletin/Viewport/Content/Text", bulletin);
}

void Guild::OnWake() {
  instance = engine::Ref<Guild>(this);
  engine::Transform* t = transform();
  guildMemberPage = Utils::Find<engine::Transform>(t, "guildMemberPage");
  guildList = Utils::Find<engine::Transform>(t, "guildList");
  // These lookups must come before HideOptionPage, BindTabs and BindMainPage, which work through
  // the fields set here.
  if (engine::Transform* view = guildMemberPage.get()) {
    memberList = Utils::Find<engine::Transform>(view, "memberList/view/Content");
    optionPage = Utils::Find<engine::Transform>(view, "memberOption");
  }
  HideOptionPage();

  engine::Ref<Guild> self(this);
  if (engine::Transform* list = guildList.get())
    if (engine::Transform* found = Utils::Find<engine::Transform>(list, "tips/btn"))
      Extend::Btn(
          found,
          [self] {
            if (self) self->FoundGuild();
          },
          true);
  BindTabs();
  BindMainPage();

  // The bulletin push reaches the page whether it is shown or not.
  if (SocketTcp* net = LogicService::GameNet("the guild bulletin push"))
    net->RegistFunc<LogicSer::GuildBulletinNotify>(MsgId::GuildBulletinNotify,
                                                   [](std::shared_ptr<LogicSer::GuildBulletinNotify> push) {
                                                     if (push) OnBulletinNotify(push->Bulletin.str());
                                                   });
  GuildChangeBulletin();
}

// Each showing of the page loads its view again, so changes made while it was hidden appear
// without a push.
void Guild::OnActivate() { ShowPage(); }

void Guild::OnTeardown() {
  // Cleared only if it still points at this page: a newer page may have put itself there already,
  // and it must stay reachable for the bulletin push.
  if (instance.get() == this) instance = engine::Ref<Guild>();
}

void Guild::ShowPage() {
  const auto& role = ServerData::roleInfo;
  // Membership is judged by the guild name alone, not by GuildId. That is why the founding and
  // leaving replies write GuildName before they call ShowPage. Without a role model the player
  // counts as outside a guild.
  const bool inGuild = role && !role->GuildName.str().empty();
  SetShown(guildList.get(), !inGuild);
  SetShown(guildMemberPage.get(), inGuild);
  if (inGuild) loadGuildPage();
  else flashGuildList();
}

void Guild::BindTabs() {
  engine::Transform* group = Member("btnGroup");
  if (!group) return;
  static constexpr std::pair<const char*, const char*> kTabs[] = {
      {"memBtn", "memberList"}, {"reqBtn", "requestList"}, {"guilder", "guilder"}, {"mainBtn", "mainPage"}};
  for (const auto& [toggleName, panelName] : kTabs) {
    auto* toggle = Utils::Find<engine::Toggle>(group, toggleName);
    engine::Transform* panel = Member(panelName);
    if (!toggle || !panel) continue;
    // The listener runs only on a later change, so the panel's first state is copied from the
    // toggle here. Otherwise a panel could be visible while its tab is off.
    SetShown(panel, toggle->turnedOn());
    engine::Ref<engine::Transform> ref(panel);
    toggle->valueChanged.AddListener([ref](bool on) { SetShown(ref.get(), on); });
  }
}

void Guild::BindMainPage() {
  engine::Ref<Guild> self(this);
  if (engine::Transform* setLevel = Member("mainPage/setLevel"))
    Extend::Btn(
        setLevel,
        [self] {
          if (self) self->SetEnterLevel();
        },
        true);
  if (engine::Transform* sign = Member("mainPage/sign"))
    Extend::Btn(
        sign,
        [] {
          // Nothing of the page is captured, because the reply draws nothing on it.
          SocketTcp* net = LogicService::GameNet("the guild reward");
          if (!net)
            return;
          // The reward reaches the player model through the server's pushes.
          net->SendAndListen<LogicSer::ReqGuildReward, LogicSer::ResGuildReward>(
              MsgId::GuildReward, [](std::shared_ptr<LogicSer::ResGuildReward>) {}, true);
        },
        true);
  if (engine::Transform* exit = Member("mainPage/exitBtn"))
    Extend::Btn(
        exit,
        [self] {
          if (self) self->LeaveGuild();
        },
        true);
}

// Sets up the bulletin editor and sends nothing by itself. It runs once from OnWake, after the
// member view has been found; the request goes out only when the send button is pressed.
void Guild::GuildChangeBulletin() {
  engine::Transform* editor = Member("mainPage/alertPage");
  if (!editor) return;
  SetShown(editor, false);
  engine::Ref<engine::Transform> editorRef(editor);
  // The editor's root is itself a button that closes it, and the button on the main page opens it
  // again.
  Extend::Btn(editor, [editorRef] { SetShown(editorRef.get(), false); });
  if (engine::Transform* open = Member("mainPage/alertBtn"))
    Extend::Btn(
        open, [editorRef] { SetShown(editorRef.get(), true); }, true);
  auto* input = Utils::Find<engine::TextInput>(editor, "input");
  engine::Ref<engine::TextInput> inputRef(input);
  if (engine::Transform* send = Utils::Find<engine::Transform>(editor, "alertBtn"))
    Extend::Btn(
        send,
        [inputRef] {
          SocketTcp* net = LogicService::GameNet("the guild bulletin");
          if (!net) return;
          // Read at the click, so the request carries what the player has typed by then. The text
          // is copied into the request builder, and a missing input field gives an empty message.
          const std::string msg = inputRef ? inputRef->text() : std::string();
          // The bulletin text changes only through the member-page reply or the push.
          net->SendAndListen<LogicSer::ReqAlterGuildBulletin, LogicSer::ResAlterGuildBulletin>(
              MsgId::AlterGuildBulletin, [msg](LogicSer::ReqAlterGuildBulletin& req) { req.Msg = msg; },
              [](std::shared_ptr<LogicSer::ResAlterGuildBulletin>) { ExtentOfTips::Fly(kSetDone); }, true);
        },
        true);
}

// ---- the list of joinable guilds ----

void Guild::flashGuildList() {
  SocketTcp* net = LogicService::GameNet("the guild list");
  // The old rows are hidden before the connection is tested, so an earlier list does not stay on
  // screen when no request can be sent or while the reply is on its way.
  if (engine::Transform* list = guildList.get())
    SocialPages::HideChildren(Utils::Find<engine::Transform>(list, "list/view/Content"));
  if (!net) return;
  engine::Ref<Guild> self(this);
  net->SendAndListen<LogicSer::ReqGuildList, LogicSer::ResGuildList>(
      MsgId::GuildList,
      [self](std::shared_ptr<LogicSer::ResGuildList> res) {
        if (self && res) self->DrawGuildList(*res);
      },
      false);
}

void Guild::DrawGuildList(const LogicSer::ResGuildList& res) {
  engine::Transform* list = guildList.get();
  engine::Transform* content = list ? Utils::Find<engine::Transform>(list, "list/view/Content") : nullptr;
  if (!content) return;
  // Missing entries are dropped before sorting, because the comparison and the row drawing both
  // follow the pointers without a test.
  std::vector<std::shared_ptr<LogicSer::GuildBaseInfo>> guilds;
  for (const auto& g : res.List) {
    if (g) guilds.push_back(g);
    else engine::EngineLog::LogError("Guild: a guild of the guild list is missing; left out");
  }
  // Largest guilds first, and guilds of equal size keep the server's order: sizes 12, 30, 12
  // become 30, then the first 12, then the second.
  std::stable_sort(guilds.begin(), guilds.end(),
                   [](const auto& a, const auto& b) { return a->NumOfPerson > b->NumOfPerson; });
  SocialPages::HideChildren(content);
  if (content->childTotal() == 0) {
    engine::EngineLog::LogError("Guild: the guild list has no row template");
    return;
  }
  // One limit from the reply serves every row. With a limit of 50, a guild of 50 shows "50/50" in
  // red and one of 49 shows "49/50" in the normal colour.
  const int32_t max = res.Max;
  int index = 0;
  for (const auto& guild : guilds) {
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      SetText(row, "name", guild->GuildName.str());
      SetText(row, "owner", "会长:" + guild->Owner.str());
      std::string num = std::to_string(guild->NumOfPerson) + "/" + std::to_string(max);
      if (guild->NumOfPerson >= max) num = UtilsExtend::ColorText(num, "red");
      SetText(row, "num", num);
      SetText(row, "needLevel", Format("需  {0}级", std::to_string(guild->LevelEnter)));
      // Copied out of the reply because the click and the confirmation come later, when the reply
      // may be gone.
      const std::string name = guild->GuildName.str();
      Extend::Btn(row, [name] {
        ExtentOfTips::Confirm(
            kApplyQuestion,
            [name] {
              SocketTcp* net = LogicService::GameNet("the guild application");
              if (!net) return;
              net->SendAndListen<LogicSer::ReqGuildRequest, LogicSer::ResGuildRequest>(
                  MsgId::GuildRequest, [name](LogicSer::ReqGuildRequest& req) { req.GuildName = name; },
                  [](std::shared_ptr<LogicSer::ResGuildRequest>) { ExtentOfTips::Fly("申请成功"); }, false);
            },
            nullptr);
      });
    });
  }
}

void Guild::FoundGuild() {
  engine::Transform* list = guildList.get();
  auto* input = list ? Utils::Find<engine::TextInput>(list, "tips/input") : nullptr;
  // A missing input field gives an empty name, which the check below refuses like a blank one. The
  // name is fixed here, so the confirmed request founds the guild with the text that was checked.
  const std::string name = input ? input->text() : std::string();
  if (!NameIsValid(name)) {
    ExtentOfTips::Fly(kBadName);
    return;
  }
  engine::Ref<Guild> self(this);
  // The costs are the server's to check.
  ExtentOfTips::Confirm(
      kFoundQuestion,
      [self, name] {
        SocketTcp* net = LogicService::GameNet("founding a guild");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqGuildCreateGuild, LogicSer::ResGuildCreateGuild>(
            MsgId::GuildCreateGuild, [name](LogicSer::ReqGuildCreateGuild& req) { req.GuildName = name; },
            [self, name](std::shared_ptr<LogicSer::ResGuildCreateGuild> res) {
              // The role is updated even if the page has gone, since other code reads it. It must
              // happen before ShowPage, which would otherwise see no guild name and draw the list
              // of guilds again. A reply without data leaves the id at 0.
              if (const auto& role = ServerData::roleInfo) {
                role->GuildName = name;
                role->GuildId = res ? res->GuildId : 0;
              }
              if (self) self->ShowPage();
            },
            false);
      },
      nullptr);
}

// ---- the member view ----

void Guild::loadGuildPage() {
  // The leader's two buttons stay hidden until the reply has told the player's rank. A former
  // leader therefore does not see them while waiting, nor when there is no connection.
  SetShown(Member("mainPage/alertBtn"), false);
  SetShown(Member("mainPage/setLevel"), false);
  SocketTcp* net = LogicService::GameNet("the guild member page");
  if (!net) return;
  engine::Ref<Guild> self(this);
  net->SendAndListen<LogicSer::ReqGuildPage, LogicSer::ResGuildPage>(
      MsgId::GuildPage,
      [self](std::shared_ptr<LogicSer::ResGuildPage> res) {
        if (self && res) self->DrawMemberPage(*res);
      },
      false);
}

void Guild::DrawMemberPage(const LogicSer::ResGuildPage& res) {
  engine::Transform* view = guildMemberPage.get();
  if (!view) return;
  // Starts from the lowest rank and is raised only if the player's own entry turns up in the
  // member list below. A reply without that entry therefore leaves no management rights from an
  // earlier load.
  guildPersonSelfType = GuildPersonType::Member;
  const std::string bulletin = res.Bulletin.str();
  SetText(view, "mainPage/guildBulletin/Viewport/Content/Text", bulletin.empty() ? kNoBulletin : bulletin);
  SetText(view, "bg/guildName", res.GuildName.str());

  std::vector<std::shared_ptr<LogicSer::GuildPerson>> members;
  for (const auto& p : res.PersonList) {
    if (p) members.push_back(p);
    else engine::EngineLog::LogError("Guild: a member of the member page is missing; left out");
  }
  // Sorted before drawing, since the row order is the order of this vector. The count on the next
  // line leaves out missing entries, so it matches the rows.
  Extend::SortGuildPerson(members);
  SetText(view, "memberList/roleCount", Format("工会人数:{0}", std::to_string(members.size())));

  const int64_t self = ServerData::GetRoleUid();
  engine::Ref<Guild> page(this);
  if (engine::Transform* content = memberList.get()) {
    SocialPages::HideChildren(content);
    if (content->childTotal() == 0) {
      engine::EngineLog::LogError("Guild: the member list has no row template");
    } else {
      int index = 0;
      for (const auto& member : members) {
        if (member->RoleId == self) guildPersonSelfType = member->TypeOfPerson;
        index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
          auto* info = UtilsExtend::TryFindComponent<GuildPersonInfo>(row);
          info->Show(*member);
          // Must follow Show, which looks up confirm and cancel on a new row; before it both Refs
          // are empty and the buttons would stay as the template has them.
          SetShown(info->confirm.get(), false);
          SetShown(info->cancel.get(), false);
          Extend::Btn(row, [page, uid = member->RoleId, name = member->Name.str()] {
            if (page) page->OpenOptionPage(uid, name);
          });
        });
      }
    }
  }
  // Tested after the loop because the player's own rank is learnt while the member rows are drawn.
  // A vice leader does not pass: bulletin and entry level are offered to the leader alone.
  const bool leader = guildPersonSelfType == GuildPersonType::GuilderPlus;
  SetShown(Member("mainPage/alertBtn"), leader);
  SetShown(Member("mainPage/setLevel"), leader);

  if (engine::Transform* content = Member("requestList/view/Content")) {
    SocialPages::HideChildren(content);
    if (content->childTotal() == 0) {
      engine::EngineLog::LogError("Guild: the request list has no row template");
    } else {
      int index = 0;
      for (const auto& applicant : res.RequestList) {
        // A missing applicant is skipped without moving index, so the next one takes its row and
        // the list has no gap.
        if (!applicant) {
          engine::EngineLog::LogError("Guild: an applicant of the member page is missing; left out");
          continue;
        }
        index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
          auto* info = UtilsExtend::TryFindComponent<GuildPersonInfo>(row);
          engine::Ref<engine::Transform> rowRef(row);
          const int64_t uid = applicant->RoleId;
          // The first callback accepts and the second rejects: the last argument of AnswerRequest
          // is the reject flag, so confirm passes false and cancel passes true.
          info->Show(
              *applicant,
              [page, rowRef, uid] {
                if (page) page->AnswerRequest(rowRef.get(), uid, false);
              },
              [page, rowRef, uid] {
                if (page) page->AnswerRequest(rowRef.get(), uid, true);
              });
          Extend::Btn(row, [page, uid, name = applicant->Name.str()] {
            if (page) page->OpenOptionPage(uid, name);
          });
        });
      }
    }
  }
  SetText(view, "mainPage/textBg/Text", "行会老大:" + res.Owner.str());
}

// Answers one application. The row is hidden only when the reply arrives, so it stays visible if
// the request cannot be sent. The member list is not loaded again here; an accepted player appears
// in it with the next member-page reply.
void Guild::AnswerRequest(engine::Transform* row, int64_t uid, bool reject) {
  SocketTcp* net = LogicService::GameNet("a guild application's answer");
  if (!net) return;
  engine::Ref<engine::Transform> rowRef(row);
  net->SendAndListen<LogicSer::ReqGuildRequestOption, LogicSer::ResGuildRequestOption>(
      MsgId::GuildRequestOption,
      [uid, reject](LogicSer::ReqGuildRequestOption& req) {
        // The request takes a list of ids; this page puts exactly one in it.
        req.UserId = {uid};
        req.Reject = reject;
      },
      [rowRef](std::shared_ptr<LogicSer::ResGuildRequestOption>) { SetShown(rowRef.get(), false); }, false);
}

// ---- member management ----

void Guild::HideOptionPage() { SetShown(optionPage.get(), false); }

void Guild::OpenOptionPage(int64_t userId, const std::string& roleName) {
  // Relies on the numeric order of the rank enum: a value below GuilderFu is turned away.
  // Renumbering the ranks would change who can open the panel.
  if (guildPersonSelfType < GuildPersonType::GuilderFu) {
    ExtentOfTips::Fly(kNoRight);
    return;
  }
  // The player's own row is refused, so nobody can expel or re-rank themselves through this panel.
  if (userId == ServerData::GetRoleUid()) {
    ExtentOfTips::Fly(kNotSelf);
    return;
  }
  engine::Transform* panel = optionPage.get();
  if (!panel) return;
  SetShown(panel, true);
  engine::Transform* option = Utils::Find<engine::Transform>(panel, "option");
  if (!option) return;
  SetText(option, "roleName", roleName);
  engine::Ref<Guild> self(this);
  // The panel's buttons are bound on every opening, not once in OnWake, because their callbacks
  // carry the id and name of the member just chosen.
  if (engine::Transform* bg = Utils::Find<engine::Transform>(panel, "bg"))
    Extend::Btn(bg, [self] {
      if (self) self->HideOptionPage();
    });
  // Appointing a vice leader and handing over the guild are shown to the leader only. Expelling
  // and appointing an officer are offered to a vice leader as well.
  const bool leader = guildPersonSelfType == GuildPersonType::GuilderPlus;
  if (engine::Transform* del = Utils::Find<engine::Transform>(option, "del"))
    Extend::Btn(
        del,
        [self, userId] {
          SocketTcp* net = LogicService::GameNet("expelling a member");
          if (!net) return;
          // The member list is not reloaded: the server's answer is all the page shows.
          net->SendAndListen<LogicSer::ReqGuildDelPerson, LogicSer::ResGuildDelPerson>(
              MsgId::GuildDelPerson, [userId](LogicSer::ReqGuildDelPerson& req) { req.PersonUid = userId; },
              [self](std::shared_ptr<LogicSer::ResGuildDelPerson>) {
                ExtentOfTips::Fly("操作成功");
                if (self) self->HideOptionPage();
              },
              false);
        },
        true);
  if (engine::Transform* vice = Utils::Find<engine::Transform>(option, "guildMan")) {
    SetShown(vice, leader);
    Extend::Btn(
        vice,
        [self, userId] {
          if (self) self->SetRank(userId, GuildPersonType::GuilderFu);
        },
        true);
  }
  if (engine::Transform* officer = Utils::Find<engine::Transform>(option, "officer")) {
    SetShown(officer, true);
    Extend::Btn(
        officer,
        [self, userId] {
          if (self) self->SetRank(userId, GuildPersonType::Officer);
        },
        true);
  }
  if (engine::Transform* give = Utils::Find<engine::Transform>(option, "giveMaster")) {
    SetShown(give, leader);
    Extend::Btn(
        give,
        [self, userId, roleName] {
          // Handing over asks a second question first, unlike the other ranks. It then uses the
          // same request as they do, with the leader's rank for the chosen member.
          ExtentOfTips::Confirm(
              "是否确定将行会转让给" + roleName,
              [self, userId] {
                if (self) self->SetRank(userId, GuildPersonType::GuilderPlus);
              },
              nullptr);
        },
        true);
  }
}

// Sends one rank change for the three rank buttons. The reply closes the panel and loads the
// member page again, which redraws the titles and also reads the player's own rank anew; after a
// handover that is how the leader's buttons come to match the new rank.
void Guild::SetRank(int64_t userId, GuildPersonType type) {
  SocketTcp* net = LogicService::GameNet("a guild rank");
  if (!net) return;
  engine::Ref<Guild> self(this);
  net->SendAndListen<LogicSer::ReqGuildSetOfficer, LogicSer::ResGuildSetOfficer>(
      MsgId::GuildSetOfficer,
      [userId, type](LogicSer::ReqGuildSetOfficer& req) {
        req.PersonUid = userId;
        req.Tp = type;
      },
      [self](std::shared_ptr<LogicSer::ResGuildSetOfficer>) {
        ExtentOfTips::Fly(kSetDone);
        if (!self) return;
        self->HideOptionPage();
        self->loadGuildPage();
      },
      false);
}

void Guild::SetEnterLevel() {
  TipsManager::GetInstance().InputWindows(
      "输入进入最低等级", "输入数字,不超过90",
      [](const std::string& text) {
        // Text that does not parse as a 32-bit integer gives no value and is refused before the
        // range test.
        const std::optional<int32_t> level = Extend::ParseInt32(text);
        if (!level) {
          ExtentOfTips::Fly("输入有误");
          return false;
        }
        // Both ends are allowed: 0 and kMaxEnterLevel pass, while -1 and kMaxEnterLevel + 1 are
        // refused. The callback returns false for refused input or a missing connection, and true
        // once the request has been handed over.
        if (*level < 0 || *level > kMaxEnterLevel) {
          ExtentOfTips::Fly("等级限制不正确");
          return false;
        }
        SocketTcp* net = LogicService::GameNet("the guild's lowest level");
        if (!net) return false;
        net->SendAndListen<LogicSer::ReqGuildSetEnterMinLevel, LogicSer::ResGuildSetEnterMinLevel>(
            MsgId::GuildSetEnterMinLevel, [value = *level](LogicSer::ReqGuildSetEnterMinLevel& req) { req.Level = value; },
            [](std::shared_ptr<LogicSer::ResGuildSetEnterMinLevel>) { ExtentOfTips::Fly(kSetDone); }, true);
        return true;
      },
      nullptr);
}

// Asks first, then changes the local state only when the reply arrives; a declined question or a
// missing connection leaves the role and the page as they were.
void Guild::LeaveGuild() {
  engine::Ref<Guild> self(this);
  ExtentOfTips::Confirm(
      kLeaveQuestion,
      [self] {
        SocketTcp* net = LogicService::GameNet("leaving the guild");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqGuildLeaveGuild, LogicSer::ResGuildLeaveGuild>(
            MsgId::GuildLeaveGuild,
            [self](std::shared_ptr<LogicSer::ResGuildLeaveGuild>) {
              ExtentOfTips::Fly("退出成功");
              // A player outside a guild holds no rank: the siege and raid panels must not go
              // on treating a former leader as one.
              guildPersonSelfType = GuildPersonType::Member;
              // Emptying the name is what makes ShowPage switch to the list of guilds. Rank and
              // name are reset even if the page has gone; only the redraw needs it.
              if (const auto& role = ServerData::roleInfo) role->GuildName = "";
              if (self) self->ShowPage();
            },
            false);
      },
      nullptr);
}
