// Step playback: a scripted fight pushed through the game connection (spawns, a skill with its
// cast and flight, a melee kill with own loot and experience, a recovery), a kill whose lunge is
// cut short, the entries that are skipped or drawn otherwise, the arrival effect and buff
// effects ended by a death.
#include <algorithm>
#include <functional>

#include "battle_fixture.h"
#include "tables/skills/buff.h"

namespace battle_test {
namespace {

constexpr int32_t kFireball = 2;   // 火球术1: cast 火球起手, flies 火球术, hits 火球受伤
constexpr int32_t kSword = 1;      // 基础剑法: no cast, no flight: a lunge
constexpr int32_t kPoison = 14;    // 施毒术1: EffectType 5

class PlaybackTest : public BattleViewTest {
 protected:
  bool Noticed(const std::string& text) const { return h->Noticed(engine::Notices::kBattle, text); }
  bool Showing(const std::string& atlas) const {
    auto e = EffectsShown();
    return std::find(e.begin(), e.end(), "skill_p/" + atlas) != e.end();
  }
  std::shared_ptr<LogicSer::BattleDataBean> Using(std::shared_ptr<LogicSer::BattleSkillDmg> use) {
    auto s = Step();
    s->ListOfDmg = {std::move(use)};
    return s;
  }
};

TEST_F(PlaybackTest, AScriptedFightPlaysEffectsThenDamageLootExperienceAndARecovery) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 7, 5)}));
  ASSERT_NE(RoleOf(2), nullptr);
  EXPECT_TRUE(Noticed("出现 鸡"));

  // A fireball: the cast plays its frames, the ball flies 0.1 s, then the hit lands.
  Play(Using(Use(kSelf, kFireball, {Hit(2, 12, 88)})));
  EXPECT_TRUE(Showing("火球起手"));
  h->Step(300);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 100) << "nothing lands during the cast";
  h->Step(300);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 88);
  EXPECT_TRUE(Noticed("勇士 → 鸡 -12"));
  EXPECT_TRUE(Showing("火球受伤"));
  h->Step(500);
  EXPECT_TRUE(EffectsShown().empty()) << "every effect node went back to its pool";

  // A melee kill that drops loot for the player and shares experience.
  auto hit = Hit(2, 88, 0);
  auto death = Death(2, true, kSelf);
  death->ItemList = {Loot(1, 20), Loot(ServerData::gameExpId, 50), Loot(31, 2), Loot(32, 1, 1)};
  death->ShareUids = {kSelf};
  death->ExpShare = 30;
  hit->DeadRole = {death};
  const int64_t gold = ServerData::goldCnt();
  const int64_t exp = h->Role().CurExp;
  Play(Using(Use(kSelf, kSword, {hit})));
  EXPECT_NE(RoleOf(2), nullptr) << "the lunge comes first";
  h->Step(120);
  EXPECT_EQ(RoleOf(2), nullptr);
  EXPECT_EQ(ServerData::goldCnt(), gold + 20);
  EXPECT_EQ(h->Role().CurExp, exp + 80);
  ASSERT_TRUE(ServerData::GetStuffByItemId(31));
  EXPECT_EQ(ServerData::GetStuffByItemId(31)->Count, 2);
  EXPECT_TRUE(Noticed("经验增加 50 "));
  EXPECT_TRUE(Noticed("金创药(小量) * 2  被发现"));
  EXPECT_TRUE(Noticed("魔法药(小量)  被发现"));
  EXPECT_TRUE(Noticed("鸡 被击杀"));
  const size_t flying = BattleInstance::FlyPool.size();
  h->Step(1000);
  EXPECT_EQ(BattleInstance::FlyPool.size(), flying + 3) << "gold and the two potions flew to the player";

  Recover(kSelf, 5, 95);
  h->Step(20);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Hp, 95);
  EXPECT_EQ(TextsShown(), std::vector<std::string>{"+5"});
}

TEST_F(PlaybackTest, AKillWhoseLungeIsCutShortStillLandsWithItsLoot) {
  // Steps played one tick apart (a client catching up): the next step's lunge, or a refresh of
  // the attacker's record, comes while the killing lunge is still on its way.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<LogicSer::BattleDataBean>()> next;
  };
  const std::vector<Case> cases = {
      {"the next lunge", [this] { return Using(Use(kSelf, kSword, {Hit(3, 5, 95)})); }},
      {"a refresh of the attacker", [] { return Step({Player(kSelf, 5, 5, "勇士")}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5), Spawn(3, 4, 5)}));
    auto hit = Hit(2, 100, 0);
    auto death = Death(2, true, kSelf);
    death->ItemList = {Loot(1, 20)};
    death->ShareUids = {kSelf};
    death->ExpShare = 5;
    hit->DeadRole = {death};
    const int64_t gold = ServerData::goldCnt();
    const int64_t exp = h->Role().CurExp;
    Play(Using(Use(kSelf, kSword, {hit})));
    Play(c.next());
    h->Step(500);
    EXPECT_EQ(RoleOf(2), nullptr);
    EXPECT_EQ(ServerData::goldCnt(), gold + 20);
    EXPECT_EQ(h->Role().CurExp, exp + 5);
    EXPECT_EQ(RoleOf(kSelf)->roleImgRootNode->positionInParent, engine::Vector3::zero()) << "the image is back";
    h->Step(3000);  // the dead view is parked
    view->ClearAllMon(false);
  }
}

TEST_F(PlaybackTest, WithSkillEffectsOffOrTheQualitySettingOffHitsLandAtOnce) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5)}));
  OptionPage::skillEffect = false;
  Play(Using(Use(kSelf, kFireball, {Hit(2, 10, 90)})));
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 90);
  EXPECT_TRUE(EffectsShown().empty());
  OptionPage::qualitySet = false;
  Play(Using(Use(kSelf, kSword, {Hit(2, 10, 80)})));
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 80) << "no lunge without the quality setting";
}

TEST_F(PlaybackTest, EntriesTheViewCannotDrawAreSkippedOrDrawnPlainly) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5), Spawn(3, 7, 5)}));
  // An attacker without a view applies none of its damage.
  Play(Using(Use(777, kSword, {Hit(2, 50, 50)})));
  h->Step(200);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 100);
  // A skill the tables lack is drawn as skill 1, and its damage still lands.
  Play(Using(Use(3, 999999, {Hit(2, 7, 93)})));
  h->Step(200);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 93);
  EXPECT_TRUE(h->Logged("no Magic row 999999"));
  // A buff-only skill without a heal sets the hit points without a text.
  h->Step(1000);
  Play(Using(Use(kSelf, kPoison, {Hit(2, 0, 70)})));
  h->Step(600);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Hp, 70);
  EXPECT_TRUE(TextsShown().empty());
  EXPECT_FALSE(Noticed("勇士 → 鸡 MISS"));
  // Moves, and a mover without a view.
  auto move = Step();
  move->RoleMoving.Set(3, Cell(9, 9));
  move->RoleMoving.Set(888, Cell(1, 1));
  Play(move);
  h->Step(320);
  EXPECT_EQ(RoleOf(3)->transform()->positionInParent, view->GetPostionByXY(9, 9));
  EXPECT_TRUE(UnexpectedErrors().empty()) << UnexpectedErrors().front();
}

TEST_F(PlaybackTest, LootOfAnotherPlayersKillGivesOnlyTheSharedExperience) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(9, 6, 6, "别人"), Spawn(2, 7, 5)}));
  auto death = Death(2, true, 9);
  death->ItemList = {Loot(1, 500), Loot(31, 3)};
  death->ShareUids = {9, kSelf};
  death->ExpShare = 12;
  auto step = Step();
  step->DeadRoles = {death};
  const int64_t gold = ServerData::goldCnt();
  const int64_t exp = h->Role().CurExp;
  Play(step);
  EXPECT_EQ(ServerData::goldCnt(), gold);
  EXPECT_FALSE(ServerData::GetStuffByItemId(31));
  EXPECT_FALSE(Noticed("金创药(小量) * 3  被发现"));
  EXPECT_EQ(h->Role().CurExp, exp + 12);
}

TEST_F(PlaybackTest, OnlyPlayersArrivingAfterTheFirstSpawnsShowTheArrivalEffect) {
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(2, 6, 6, "早到")}));
  EXPECT_FALSE(Showing("瞬息移动"));
  Play(Step({Spawn(3, 7, 7)}));
  EXPECT_FALSE(Showing("瞬息移动")) << "monsters never show it";
  Play(Step({Player(4, 8, 8, "晚到")}));
  EXPECT_TRUE(Showing("瞬息移动"));
  // Entering another map starts over.
  view->ClearAllMon(false);
  h->Step(1000);
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(5, 6, 6, "早到")}));
  EXPECT_FALSE(Showing("瞬息移动"));
}

TEST_F(PlaybackTest, ABuffEffectFollowsItsRoleAndEndsWhenTheRoleDies) {
  const PlanTable::Buff* buff = nullptr;
  auto buffs = PlanTable::ConfigManager::GetConfigList<PlanTable::Buff>();
  for (const auto* b : *buffs)
    if (!buff && !b->effectId.empty()) buff = b;
  ASSERT_NE(buff, nullptr);
  Play(Step({Player(kSelf, 5, 5, "勇士"), Spawn(2, 6, 5)}));
  OptionPage::skillEffect = false;  // buff effects are drawn all the same
  auto hit = Hit(2, 1, 99);
  auto effect = std::make_shared<LogicSer::Buff>();
  effect->Id = buff->Id;
  effect->Long = 3000;
  hit->EffectBuff = {effect};
  Play(Using(Use(kSelf, kSword, {hit})));
  h->Step(120);
  ASSERT_TRUE(Showing(buff->effectId));
  auto move = Step();
  move->RoleMoving.Set(2, Cell(8, 5));
  Play(move);
  h->Step(400);
  engine::Vector3 rolePos = RoleOf(2)->transform()->positionInParent;
  bool follows = false;
  for (const auto* a : view->rolePoolCanvas->sceneObject()->GetComponentsBelow<SrcAnimator>())
    if (a->sceneObject()->name == "fly" && a->transform()->positionInParent == rolePos) follows = true;
  EXPECT_TRUE(follows);
  auto death = Step();
  death->DeadRoles = {Death(2)};
  Play(death);
  EXPECT_FALSE(Showing(buff->effectId)) << "ended at the death, not after 3 s";
}

}  // namespace
}  // namespace battle_test
