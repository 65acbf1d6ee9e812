// The guild page (hub child "guild"): joinable guilds and founding for a player without a guild;
// members, join requests, bulletin, reward and member management for a member. It sets the
// player's own rank (GuildRank) for the siege and raid panels. Main thread only.
//
// The server decides membership, ranks, costs and limits: the page checks only the text it
// sends and the player's own rank, and changes the player model only in its reply handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/process_state.h"
#include "protocol/logic/guild.h"
#include "protocol/shared/shared_enums.h"
#include "state/guild_rank.h"

// The row of one member or applicant: "roleName", "lv", "state", "title" and, on a join
// request, the buttons "confirm" and "cancel".
class GuildPersonInfo : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::Text> roleName;
  engine::Ref<engine::Text> lv;
  engine::Ref<engine::Text> state;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Transform> confirm;
  engine::Ref<engine::Transform> cancel;
  // False until the row has looked up its children (at its first Show).
  bool init = false;

  GuildPersonInfo() = default;
  // A copy (a row made from a live row) looks up its own children.
  GuildPersonInfo(const GuildPersonInfo& other) : engine::BehaviourComponent(other) {}
  GuildPersonInfo& operator=(const GuildPersonInfo&) = delete;

  // The rank's title as the row shows it ("会员", or a coloured "官员", "副会长", "会长").
  static std::string TitleText(LogicSer::GuildPersonType type);

  // Draws the person: name, rank title, level and online state.
  void Show(const LogicSer::GuildPerson& person);
  // The same, then shows "confirm" and "cancel" bound to the two actions.
  void Show(const LogicSer::GuildPerson& person, std::function<void()> onConfirm, std::function<void()> onCancel);
  // Looks the six children up, once.
  void show();
};

class Guild : public engine::BehaviourComponent {
 public:
  // The player's own rank in the guild (GuildRank), set from each member-page reply (Member
  // until then).
  static inline LogicSer::GuildPersonType& guildPersonSelfType = GuildRank::self;
  // The guild page; null until it is first shown.
  static inline engine::Ref<Guild> instance;

  static constexpr int kMaxNameLength = 10;  // UTF-16 units
  static constexpr int kMaxEnterLevel = 90;
  static constexpr const char* kNoBulletin = "会长没有设置公告呢";

  engine::Ref<engine::Transform> guildMemberPage;  // "guildMemberPage"
  engine::Ref<engine::Transform> guildList;        // "guildList"
  engine::Ref<engine::Transform> memberList;       // "memberList/view/Content" of the member view
  engine::Ref<engine::Transform> optionPage;       // "memberOption" of the member view

  // Writes a bulletin into the member view's bulletin text, shown or not (push 3016). Nothing
  // before the page exists.
  static void OnBulletinNotify(const std::string& bulletin);

  // Binds the bulletin editor.
  void GuildChangeBulletin();
  // Requests and draws the joinable guilds.
  void flashGuildList();
  // Requests and draws the member view.
  void loadGuildPage();
  // Opens the option panel for one member or applicant, when the own rank allows it.
  void OpenOptionPage(int64_t userId, const std::string& roleName);
  // Chooses the view by the player's guild and reloads it (each showing).
  void ShowPage();

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  void BindTabs();
  void BindMainPage();
  void FoundGuild();
  void SetEnterLevel();
  void LeaveGuild();
  void DrawGuildList(const LogicSer::ResGuildList& res);
  void DrawMemberPage(const LogicSer::ResGuildPage& res);
  void AnswerRequest(engine::Transform* row, int64_t uid, bool reject);
  void SetRank(int64_t userId, LogicSer::GuildPersonType type);
  void HideOptionPage();
  engine::Transform* Member(std::string_view path) const;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
