// The hero page's growth half: feeding experience items with the quantity picker, rerolling the
// five rates and keeping or discarding the offer, choosing the hero's big skill, and the gem
// sockets with their family rule, each with the request it sends and the reply it applies.
#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "shell/widgets/count_page.h"
#include "shell/ui/tips_manager.h"
#include "tests/pages_heroes/hero_fixture.h"

namespace herotest {
namespace {

using LogicSer::MsgId;

// Adds readers of the item picker to HeroTest. Tests here go through the page the way a player
// does: tap a cell or node, press a button on the card, read the captured request, answer it with
// h.Reply or h.Error, step the frames, then check the role's record and the screen. A record
// changes when the reply arrives, so assertions placed before the reply describe the waiting
// state.
class HeroGrowthTest : public HeroTest {
 protected:
  // The item picker open now, or null.
  TipsNode* Picker() const {
    // Looks at the top window alone, so a picker covered by another window counts as not open.
    TipsNode* top = h.TopWindow();
    return top && top->kind() == TipsNode::Kind::ItemPicker ? top : nullptr;
  }
  // Lists the gems offered, in layout order, skipping hidden slots. An empty result can mean no
  // picker or a picker with nothing in it, so tests check Picker() separately.
  std::vector<int32_t> PickerIds() const {
    std::vector<int32_t> out;
    TipsNode* picker = Picker();
    if (!picker) return out;
    for (engine::Transform* slot : picker->itemLayOut->children())
      if (slot->sceneObject()->shownInTree()) out.push_back(slot->GetComponent<ItemSlot>()->thisItem()->ItemId);
    return out;
  }
};

// Rate keys start at 1, as in the records that Hero() makes: Rates({50, 10}) gives 1 to 50 and 2
// to 10. Both maps can then be compared whole.
Serializer::OrderedMap<int32_t, int32_t> Rates(std::vector<int32_t> values) {
  Serializer::OrderedMap<int32_t, int32_t> map;
  for (size_t i = 0; i < values.size(); ++i) map.Set(static_cast<int32_t>(i + 1), values[i]);
  return map;
}

// Rebirth 1 unlocks hero 1. No record is made by hand: the page's lookup creates one at level 0
// with no experience, and the reply then moves it to level 2 with 30.
TEST_F(HeroGrowthTest, FeedingAStackAsksForAtMostAThousandAndTheReplySetsTheNamedHero) {
  h.Role().RebornLevel = 1;
  Bag() = {Entry(31, 823, 5000)};
  ASSERT_TRUE(Open());
  Tab(1);
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  EXPECT_EQ(Buttons(), std::vector<std::string>{"投入"});
  ASSERT_TRUE(Press("投入"));
  CountPage* picker = CountPage::instance.get();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->sceneObject()->shownInTree());
  // The stack holds 5000, but both the preset number and the limit stop at 1000.
  EXPECT_EQ(picker->curNum, 1000);
  EXPECT_EQ(picker->maxNum, 1000);
  // Pressing the card button only opens the count window; the request leaves when that window's
  // own button is tapped.
  EXPECT_TRUE(h.RequestsOf(MsgId::HeroLevelUp).empty());
  ASSERT_TRUE(Tap(picker->transform()->Find("page/btn")->sceneObject()));
  auto req = h.Sent<LogicSer::ReqHeroLevelUp>(MsgId::HeroLevelUp);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->ItemUid, 31);
  EXPECT_EQ(req->Count, 1000);
  EXPECT_EQ(req->HeroNum, 1);
  EXPECT_TRUE(h.LastRequest().needWait);

  LogicSer::ResHeroLevelUp res;
  res.HeroId = 1;
  res.Level = 2;
  res.ExpNum = 30;
  h.Reply(MsgId::HeroLevelUp, res);
  h.Step(20);
  EXPECT_EQ(HeroPage::GetHeroData(1)->Level, 2);
  EXPECT_EQ(HeroPage::GetHeroData(1)->Exp, 30);
  EXPECT_EQ(TextAt("heroAttributeNode/bar/Level"), "Lv.2");
  // The need comes from the row of the next level, so a hero at level 2 is measured against 800.
  EXPECT_EQ(TextAt("heroAttributeNode/bar/ValText"), "30/800");
}

// A stack of one leaves nothing to choose, so the count window stays hidden and the request goes
// out straight from the card button.
TEST_F(HeroGrowthTest, ASinglePillIsFedAtOnceAndALockedHeroIsNotFed) {
  h.Role().RebornLevel = 1;
  Bag() = {Entry(32, 824, 1)};
  ASSERT_TRUE(Open());
  Tab(1);
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  ASSERT_TRUE(Press("投入"));
  auto req = h.Sent<LogicSer::ReqHeroLevelUp>(MsgId::HeroLevelUp);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Count, 1);
  EXPECT_FALSE(CountPage::instance->sceneObject()->shownInTree());
  h.Reply(MsgId::HeroLevelUp, LogicSer::ResHeroLevelUp{});  // closes the loading mask
  h.Step(20);

  // Drops the feeding request, so the empty list checked at the end speaks only of what was done
  // with the locked hero.
  h.ClearRequests();
  // Hero 2 needs rebirth 5 and the role has 1. On this tab the tap on the pill is answered by a
  // toast, and no card opens at all.
  ShowHero(2);
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  EXPECT_EQ(LastToast(), "元神未解锁");
  EXPECT_TRUE(Cards().empty());
  EXPECT_TRUE(h.Requests().empty());
}

TEST_F(HeroGrowthTest, ARerollShowsBothLinesAndKeepingStoresTheOfferOnTheRepliedHero) {
  // Rebirth 5 unlocks heroes 1 and 2; both must be usable because the shown hero changes while an
  // answer is pending.
  h.Role().RebornLevel = 5;
  auto first = Hero(1, 1);
  // Hero 2 starts at 20, which differs from hero 1's 25 and from every offered rate, so rates
  // stored on the wrong hero would be noticed.
  auto second = Hero(2, 0, 0, 20);
  Bag() = {Entry(41, 819, 3)};
  ASSERT_TRUE(Open());
  Tab(2);
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  EXPECT_EQ(Buttons(), std::vector<std::string>{"洗练"});
  ASSERT_TRUE(Press("洗练"));
  auto req = h.Sent<LogicSer::ReqHeroRandomResetRate>(MsgId::HeroRandomResetRate);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->ItemUid, 41);
  EXPECT_EQ(req->HeroNum, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  // The comparison panel has nothing to show until the server's offer arrives.
  EXPECT_FALSE(Shown(At("attributeConfirm")));

  LogicSer::ResHeroRandomResetRate offer;
  offer.HeroNum = 1;
  offer.RateMap = Rates({50, 10, 30, 40, 60});
  h.Reply(MsgId::HeroRandomResetRate, offer);
  h.Step(20);
  ASSERT_TRUE(Shown(At("attributeConfirm")));
  // Level 1's life 19 and mana 22 under the old and the offered rates.
  EXPECT_EQ(Lines("attributeConfirm/page/attributeOld/Content").front(), "转化 25%生命:4");
  // Parts are cut off, not rounded: 50% of life 19 is 9.5 and shows 9, 10% of mana 22 is 2.2 and
  // shows 2, 30% of attack 2-4 is 0.6-1.2 and shows 0-1. Five rates give six lines because both
  // regeneration lines use the fifth.
  EXPECT_EQ(Lines("attributeConfirm/page/attributeNew/Content"),
            (std::vector<std::string>{"转化 50%生命:9", "转化 10%法力:2", "转化 30%攻击:0-1", "转化 40%防御:0-0",
                                      "转化 60%生命恢复:0", "转化 60%法力恢复:0"}));

  // Keeping: the answer names hero 1 although hero 2 is shown by then.
  ASSERT_TRUE(Tap(At("attributeConfirm/page/Yes")));
  auto answer = h.Sent<LogicSer::ReqHeroRandomResetRateConfirm>(MsgId::HeroRandomResetRateConfirm);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->Yes);
  EXPECT_TRUE(h.LastRequest().needWait);
  // Set directly between request and reply, so a handler that used the shown hero instead of the
  // replied one would write to hero 2.
  HeroPage::heroId = 2;
  LogicSer::ResHeroRandomResetRateConfirm kept;
  // Only the hero is filled in here. The rates that get stored are those of the earlier offer,
  // which the page must still hold at this point.
  kept.HeroNum = 1;
  h.Reply(MsgId::HeroRandomResetRateConfirm, kept);
  h.Step(20);
  // first and second point at the records in the role's list, so these lines read the live data.
  EXPECT_EQ(first->RateMap, Rates({50, 10, 30, 40, 60}));
  EXPECT_EQ(second->RateMap, Rates({20, 20, 20, 20, 20}));
  EXPECT_FALSE(Shown(At("attributeConfirm")));
}

// The offer of 5 for every rate differs from the current 25, so storing it by mistake would show
// in the last check.
TEST_F(HeroGrowthTest, DiscardingKeepsTheRatesAndARefusedAnswerLeavesThePanelOpen) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1);
  Bag() = {Entry(42, 820)};
  ASSERT_TRUE(Open());
  Tab(2);
  ASSERT_TRUE(Tap(Cell(0)->sceneObject()));
  ASSERT_TRUE(Press("洗练"));
  LogicSer::ResHeroRandomResetRate offer;
  offer.HeroNum = 1;
  offer.RateMap = Rates({5, 5, 5, 5, 5});
  h.Reply(MsgId::HeroRandomResetRate, offer);
  h.Step(20);

  ASSERT_TRUE(Tap(At("attributeConfirm/page/No")));
  EXPECT_FALSE(h.Sent<LogicSer::ReqHeroRandomResetRateConfirm>(MsgId::HeroRandomResetRateConfirm)->Yes);
  // A refusal closes the loading mask but runs no reply handler. The panel therefore stays open
  // and the player can answer again, which the second tap on No relies on.
  h.Error(MsgId::HeroRandomResetRateConfirm, 1, "洗练已过期");
  h.Step(20);
  EXPECT_TRUE(Shown(At("attributeConfirm")));
  ASSERT_TRUE(Tap(At("attributeConfirm/page/No")));
  h.Reply(MsgId::HeroRandomResetRateConfirm, LogicSer::ResHeroRandomResetRateConfirm{});
  h.Step(20);
  EXPECT_FALSE(Shown(At("attributeConfirm")));
  EXPECT_EQ(hero->RateMap, Rates({25, 25, 25, 25, 25}));
}

// Covers the skill tab from icon to battle page: the icon and its hover tip, the request sent by a
// tap, and the reply's effect on the role and on a second page that is already open.
TEST_F(HeroGrowthTest, TheBigSkillIconShowsTheRankSkillAndChoosingItSetsTheRolesBigSkill) {
  h.Role().RebornLevel = 1;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Tap(At("btnList/btn2")));
  EXPECT_TRUE(Shown(At("heroSkillNode")));
  EXPECT_FALSE(Shown(At("heroAttributeNode")));
  engine::SceneObject* icon = At("heroSkillNode/skillSlot");
  ASSERT_TRUE(Shown(icon));
  EXPECT_EQ(icon->GetComponent<engine::Image>()->spriteName(), "common_p/skillIcon/2 (1)");

  ASSERT_TRUE(engine::EventRouter::HoverIn(icon));
  EXPECT_TRUE(Shown(At("tips")));
  const std::string tip = TextAt("tips/Text");
  // The skill's name is the text before the first line break.
  EXPECT_EQ(tip.substr(0, tip.find('\n')), "迷光烈焰");
  // With no gems socketed the tip ends at the gem heading, with no effect lines under it.
  EXPECT_TRUE(tip.ends_with("\n附加宝石特效:")) << tip;
  ASSERT_TRUE(engine::EventRouter::HoverOut(icon));
  EXPECT_FALSE(Shown(At("tips")));

  // The battle page, registered, redraws its big-skill icon on the reply.
  engine::SceneObject::Create("worldView")->AddComponent<BattleInstance>();
  auto battleTemplate = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
  ASSERT_TRUE(battleTemplate);
  engine::SceneObject* battle = battleTemplate->Instantiate(UIManager::instance->uiGroup.get());
  UIManager::SetUI(battle, UIManager::UIType::BattlePage, false);
  h.Step(20);
  engine::SceneObject* battleIcon = battle->transform()->Find("battle/bigSkillBg/icon")->sceneObject();
  // The role has not chosen a big skill yet, so the battle icon starts hidden. Without this check,
  // its being shown after the reply would prove nothing.
  EXPECT_FALSE(Shown(battleIcon));

  ASSERT_TRUE(Tap(icon));
  auto req = h.Sent<LogicSer::ReqSetOnHeroBigSkill>(MsgId::SetOnHeroBigSkill);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->HeroId, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResSetOnHeroBigSkill res;
  res.SkillId = 401;
  h.Reply(MsgId::SetOnHeroBigSkill, res);
  h.Step(20);
  EXPECT_EQ(h.Role().HeroBigSkillId, 401);
  EXPECT_EQ(LastToast(), "已选择当前元神大招");
  EXPECT_TRUE(Shown(battleIcon));
  EXPECT_EQ(battleIcon->GetComponent<engine::Image>()->spriteName(), "common_p/skillIcon/2 (1)");
}

// Each gem belongs to a family, and a family already present in one of the hero's sockets is left
// out of the picker for all sockets. The test covers the tip, the offer, the replacement and the
// case with nothing to offer.
TEST_F(HeroGrowthTest, AHeroTakesOneGemPerFamilyAndASocketedGemReplacesTheOldOne) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1);
  auto old = Entry(60, 832);  // family 1: damage 200
  hero->SkillRune.Set(1, old);
  hero->SkillRune.Set(2, Entry(61, 859));  // family 4: cells 8#5 and 7#100
  Bag() = {Entry(70, 833), Entry(71, 841, 3), Entry(72, 860)};  // families 1, 2 and 4
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Tap(At("btnList/btn2")));
  ASSERT_TRUE(engine::EventRouter::HoverIn(At("heroSkillNode/skillSlot")));
  const std::string tip = TextAt("tips/Text");
  // Effects follow socket order, then the order of the gem's own cells: 200 from socket 1, then 5
  // and 100 from the gem in socket 2.
  EXPECT_TRUE(tip.ends_with("\n附加宝石特效:\n提升伤害固定值:200\n提升真实伤害百分比:5\n提升真实伤害固定值:100")) << tip;
  EXPECT_EQ(At("heroSkillNode/slot1")->transform()->NthChild(0)->GetComponent<ItemSlot>()->thisItem(), old);
  // An empty socket keeps its item slot child and hides it, so the child can be fetched here
  // without a null check.
  EXPECT_FALSE(Shown(At("heroSkillNode/slot3")->transform()->NthChild(0)->sceneObject()));

  // Socket 1 already holds family 1, yet family 1 is offered for no socket, socket 1 included.
  ASSERT_TRUE(Tap(At("heroSkillNode/slot1")));
  ASSERT_TRUE(Picker());
  // Of the three bag gems, 833 is blocked by socket 1 and 860 by socket 2, which leaves only 841.
  EXPECT_EQ(PickerIds(), std::vector<int32_t>{841});
  EXPECT_EQ(h.WindowsSeen().back().text, "是否确定替换宝石，旧的宝石不会返还");
  ASSERT_TRUE(Tap(Picker()->itemLayOut->NthChild(0)->sceneObject()));
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqPutOnHeroSkillRune>(MsgId::PutOnHeroSkillRune);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->HeroId, 1);
  EXPECT_EQ(req->RuneIndex, 1);
  EXPECT_EQ(req->RuneUid, 71);
  EXPECT_TRUE(h.LastRequest().needWait);
  // Until the reply, the socket still holds the very same old entry, so a refusal would have
  // nothing to restore.
  EXPECT_EQ(hero->SkillRune.at(1), old);

  // The reply is sent with no field filled in; hero 1, socket 1 and gem 71 are known from the
  // request.
  h.Reply(MsgId::PutOnHeroSkillRune, LogicSer::ResPutOnHeroSkillRune{});
  h.Step(20);
  const auto& now = hero->SkillRune.at(1);
  EXPECT_EQ(now->ItemUUID, 71);
  // One gem is used up per socket, so the copy counts 1 although the stack it came from counts 3.
  EXPECT_EQ(now->Count, 1);
  EXPECT_NE(now, Bag()[1]);  // a copy: the bag entry keeps its count of 3
  EXPECT_EQ(Bag()[1]->Count, 3);
  EXPECT_EQ(At("heroSkillNode/slot1")->transform()->NthChild(0)->GetComponent<ItemSlot>()->thisItem(), now);

  // With families 2 and 4 in use and only those left in the bag, nothing is offered.
  hero->SkillRune.Set(1, Entry(62, 841));
  // Family 1 is free again, but the bag has no gem of it: 842 is of family 2 and 867 of family 4.
  // A toast replaces an empty picker.
  Bag() = {Entry(73, 842), Entry(74, 867)};
  ASSERT_TRUE(Tap(At("heroSkillNode/slot3")));
  EXPECT_FALSE(Picker());
  EXPECT_EQ(LastToast(), "没有可以选择的精魄石了");
}

// Switching from an unlocked hero with a gem to a locked one must clear what the sockets showed.
TEST_F(HeroGrowthTest, ALockedHerosSocketsAreEmptyAndOfferNothing) {
  h.Role().RebornLevel = 1;
  auto hero = Hero(1);
  hero->SkillRune.Set(1, Entry(60, 832));
  Bag() = {Entry(70, 841)};
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Tap(At("btnList/btn2")));
  // Makes sure a gem is visible first, so the hidden sockets below result from the switch.
  ASSERT_TRUE(Shown(At("heroSkillNode/slot1")->transform()->NthChild(0)->sceneObject()));
  ShowHero(2);
  EXPECT_FALSE(Shown(At("heroSkillNode/skillSlot")));
  // ownShown looks at the child's own flag, so a hidden parent cannot make this pass.
  for (int k = 1; k <= 4; ++k)
    for (engine::Transform* child : At("heroSkillNode/slot" + std::to_string(k))->transform()->children())
      EXPECT_FALSE(child->sceneObject()->ownShown()) << k;
  h.Step(20);  // the buttons go at the end of the frame
  EXPECT_FALSE(engine::EventRouter::Click(At("heroSkillNode/slot1")));
  EXPECT_FALSE(Picker());
  EXPECT_TRUE(h.Requests().empty());
}

}  // namespace
}  // namespace herotest
