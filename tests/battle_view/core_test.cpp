// The world view's core: the step and recovery queues with the 20 ms tick, emptying the view,
// map changes with the kind tag and the map sound, the pools, the map pushes, the own death and
// the revival bar, and the potion bar.
#include <algorithm>

#include "battle_fixture.h"
#include "engine/world/sound_player.h"
#include "foundation/event_manager.h"
#include "net/host/player_cache.h"
#include "shell/widgets/progress_bar.h"

namespace battle_test {
namespace {

class CoreTest : public BattleViewTest {};

// The tick plays one step and one recovery every 20 ms, so the counts follow from the time. After
// 20 ms the map holds the own role and one monster; after 100 ms five steps have played, giving 6
// roles; after 1980 ms 99 have played, giving 100; the tick at 2000 ms brings the last.
TEST_F(CoreTest, AHundredPushedStepsPlayOnePerTickInOrderWhileRecoveriesDrainApart) {
  Play(Step({Spawn(kSelf, 5, 5, RoleKind::RoleTypePerson, 0, "勇士", 40, 100)}));
  ASSERT_NE(RoleOf(kSelf), nullptr);
  // The server sends a burst: 100 steps, each bringing one monster, and five recoveries.
  for (int i = 0; i < 100; ++i) {
    LogicSer::BattleDataNotify push;
    push.Msg = Step({Spawn(2000 + i, i % 20, 10)});
    h->Push(MsgId::BattleDataNotify, push);
  }
  // Each recovery carries its own resulting Hp, 41 to 45, so the Hp read later tells how many of
  // them have been played.
  for (int i = 1; i <= 5; ++i) Recover(kSelf, 1, 40 + i);
  h->Step(20);  // all arrive in this frame's fixed step; the tick plays the first of each queue
  EXPECT_EQ(view->RoleMap.size(), 2u);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Hp, 41);
  h->Step(80);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Hp, 45) << "recoveries drain one per tick beside the steps";
  EXPECT_TRUE(BattleInstance::queueRecoverMsg.empty());
  EXPECT_EQ(view->RoleMap.size(), 6u);
  h->Step(1880);  // 1.98 s after the burst
  EXPECT_EQ(view->RoleMap.size(), 100u) << "a burst of 100 takes two seconds";
  h->Step(20);
  ASSERT_EQ(view->RoleMap.size(), 101u);
  EXPECT_TRUE(BattleInstance::queueMsg.empty());
  // Uids were given in rising order from 2000, so meeting them one after another also shows that
  // no step of the burst was dropped or played twice. The own role is not part of the burst and is
  // skipped.
  int64_t expected = 2000;
  for (const auto& [uid, role] : view->RoleMap) {
    if (uid == kSelf) continue;
    EXPECT_EQ(uid, expected++) << "steps are played in arrival order";
  }
}

// Clearing the view drops the queued steps unplayed, but loot and shared experience from their
// deaths must still reach the player. Two places of a queued step count: the DeadRole lists of its
// hits and its own DeadRoles. Deaths under BuffDmg are left out.
TEST_F(CoreTest, ClearAllMonSettlesOnlyTheDeathsOfQueuedSteps) {
  Play(Step({Spawn(kSelf, 5, 5, RoleKind::RoleTypePerson, 0, "勇士", 90, 100), Spawn(2, 6, 5), Spawn(3, 7, 5),
             Spawn(4, 8, 5)}));
  const int64_t goldBefore = ServerData::goldCnt();
  // A step still queued when the map changes: a spawn, a move, a hit on the own role whose
  // target dies with loot, a kill in the step's own deaths, and a damage-over-time tick.
  auto queued = Step({Spawn(9, 9, 9)});
  queued->RoleMoving.Set(kSelf, Cell(6, 6));
  // The hit would leave the own role at 60 Hp; the check for 90 below shows that it was not
  // applied, although the death hanging on it is settled.
  auto hit = Hit(kSelf, 30, 60);
  auto loot = Death(2, true, kSelf);
  loot->ItemList = {Loot(1, 20)};
  // The own uid stands among the sharers, so the player's experience must rise by the 7 of
  // ExpShare.
  loot->ShareUids = {kSelf};
  loot->ExpShare = 7;
  hit->DeadRole = {loot};
  queued->ListOfDmg = {Use(3, 1, {hit})};
  auto killed = Death(3, true, kSelf);
  killed->ItemList = {Loot(1, 5)};
  queued->DeadRoles = {killed};
  auto tick = Use(4, 1, {});
  tick->BuffDmg = Hit(0, 0, 10);
  // The count of 1000 is far above the other two, so if this death were settled the gold would
  // rise by 1025 and not by 20 + 5 = 25.
  auto notApplied = Death(4, true, kSelf);
  notApplied->ItemList = {Loot(1, 1000)};
  tick->BuffDmg->DeadRole = {notApplied};
  queued->ListOfDmg.push_back(tick);
  // Put straight into the queue with no frame run before ClearAllMon, so the tick has no chance to
  // play the step first.
  BattleInstance::EnqueueBattleStep(queued);
  BattleInstance::EnqueueRecover(std::make_shared<LogicSer::RecoverNotify>());
  // The record is fetched before the clear, because RoleOf finds nothing once the map of roles is
  // empty.
  auto self = RoleOf(kSelf)->roleNetBean;
  const int64_t expBefore = h->Role().CurExp;

  view->ClearAllMon(false);

  EXPECT_EQ(ServerData::goldCnt(), goldBefore + 25) << "both deaths give their loot, the tick's none";
  EXPECT_EQ(h->Role().CurExp, expBefore + 7);
  EXPECT_EQ(self->Hp, 90) << "the hit itself is not played";
  EXPECT_EQ(self->Location->X, 5) << "nor the move";
  EXPECT_TRUE(view->RoleMap.empty());
  EXPECT_TRUE(BattleInstance::queueMsg.empty());
  EXPECT_EQ(BattleInstance::queueRecoverMsg.size(), 1u) << "recoveries stay queued";
  EXPECT_TRUE(view->firstEnter);
  EXPECT_EQ(view->lastSelectRole.get(), nullptr);
}

TEST_F(CoreTest, AMapChangeSetsTheKindTagAndTheMapSound) {
  int changes = 0;
  // The listener writes to a local variable, so it has to be removed again before the test
  // returns; six map changes must bring exactly six events.
  EventListener counter(&changes, "count", [&changes] { ++changes; });
  EventManager::Add(EventManager::EType::InstanceMapChange, counter);
  struct Case {
    int32_t kind;
    const char* tag;
    engine::Color colour;
  };
  // The order of the cases matters. Kind 0 sets no tag and keeps the one of kind 5 before it, and
  // the safe kind 1 comes last, after a map whose sound is playing, so its silence shows that the
  // change stops the old sound.
  const Case cases[] = {{2, "危险", {1, 0, 0, 0.5f}},        {3, "行会", {1, 0.96f, 0.016f, 0.5f}},
                        {4, "世界", {1, 0, 1, 0.5f}},         {5, "活动", {0, 0, 1, 0.5f}},
                        {0, "活动", {0, 0, 1, 0.5f}} /* kept */, {1, "安全", {0, 1, 0, 0.5f}}};
  engine::Text* tag = view->mapTypeName.get();
  engine::Image* tagImage = view->mapTypeImg.get();
  ASSERT_TRUE(tag && tagImage);
  for (const Case& c : cases) {
    // A copy is edited because the row in the table is shared and const. It lives for one pass of
    // the loop, which is why the view is given a table row again at the end.
    PlanTable::Instance row = *MapRow(1);
    row.Kind = c.kind;
    row.Name = "试炼之地";
    view->ChangeMap(&row);
    EXPECT_EQ(tag->text, c.tag) << "kind " << c.kind;
    EXPECT_EQ(tagImage->color, c.colour) << "kind " << c.kind;
    EXPECT_EQ(view->mapNameText->text, "试炼之地");
    ASSERT_TRUE(view->curMapInstance) << "the map object of the row's Tmap";
    engine::SoundPlayer* sound = view->mapSound.get();
    // The sound starts about a second after the change: it must still be silent at 960 ms and be
    // playing at 1020 ms. The silence at 960 ms also shows that the previous map's sound has
    // ended.
    h->Step(960);
    EXPECT_FALSE(sound->isPlaying()) << "kind " << c.kind;
    h->Step(60);
    if (c.kind == 1) {
      EXPECT_FALSE(sound->isPlaying()) << "safe maps are silent";
    } else {
      EXPECT_TRUE(sound->isPlaying()) << "kind " << c.kind;
      EXPECT_EQ(sound->clipName(), "PVP地图");
      EXPECT_TRUE(sound->loop);
    }
  }
  EXPECT_EQ(changes, 6);
  EventManager::Remove(EventManager::EType::InstanceMapChange, counter);
  view->ChangeMap(MapRow(1));  // the row object above is gone
}

// Three ways lead to a map without a row: the stored id read by StartBattle, a null row given to
// ChangeMap, and an id pushed by the server. All three must leave the current map as it is.
TEST_F(CoreTest, AMapIdWithoutARowIsLoggedAndTheMapStays) {
  const PlanTable::Instance* before = view->curMapCnf();
  ASSERT_EQ(before, MapRow(1));
  h->Role().MapId = 9999;
  view->StartBattle();
  EXPECT_EQ(view->curMapCnf(), before);
  EXPECT_TRUE(h->Logged("9999"));
  view->ChangeMap(nullptr);
  EXPECT_EQ(view->curMapCnf(), before);

  // The server moving the battlefield to a map the tables lack changes nothing either.
  Play(Step({Spawn(5, 3, 3)}));
  // Role 5 marks whether the view was emptied. It survives the unknown id 8888 and is gone after
  // 18, which has a row and so brings a real map change.
  LogicSer::BattleFieldAutoChangeNotify push;
  push.InstanceUid = 8888;
  h->Push(MsgId::BattleFieldAutoChangeNotify, push);
  h->Step(20);
  EXPECT_EQ(view->curMapCnf(), before);
  EXPECT_NE(RoleOf(5), nullptr);
  push.InstanceUid = 18;
  h->Push(MsgId::BattleFieldAutoChangeNotify, push);
  h->Step(20);
  EXPECT_EQ(view->curMapCnf(), MapRow(18));
  EXPECT_EQ(RoleOf(5), nullptr);
  EXPECT_EQ(ServerData::CurMap(), 9999) << "the stored map is not changed by the server's move";
}

// An object parked twice would later be handed to two users at once, so a second put must change
// nothing, for roles as for effects.
TEST_F(CoreTest, PoolsTakeEachObjectOnceAndForgetTheSelectedTarget) {
  Play(Step({Spawn(7, 3, 3)}));
  Game::Role* role = RoleOf(7);
  view->SetSelectRole(role);
  view->RemoveBattleByUid(7);
  // The size is read after the removal, and the two puts together add one: RemoveBattleByUid takes
  // the role off the map but leaves parking it to the caller.
  const size_t before = BattleInstance::RolePool.size();
  view->PutInRolePool(role);
  view->PutInRolePool(role);
  EXPECT_EQ(BattleInstance::RolePool.size(), before + 1);
  EXPECT_EQ(view->lastSelectRole.get(), nullptr);
  EXPECT_FALSE(role->sceneObject()->shownInTree()) << "parked views hang under the hidden pool node";
  engine::Transform* effect = view->getEffectImg();
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(effect->sceneObject()->GetComponent<SrcAnimator>(), nullptr);
  view->putInEffectPool(effect);
  view->putInEffectPool(effect);
  EXPECT_EQ(std::count(BattleInstance::EffectPool.begin(), BattleInstance::EffectPool.end(), effect), 1);
  EXPECT_EQ(view->getEffectImg(), effect);
  EXPECT_EQ(view->GetFromRolePool(), role) << "a parked view is taken again";
  EXPECT_TRUE(role->sceneObject()->shownInTree());
}

// Both pushes arrive in the same frame, the known uid first, so the unknown one must neither undo
// the redraw nor log an error.
TEST_F(CoreTest, ALooksPushRedrawsTheRoleAndAnUnknownUidIsIgnored) {
  Play(Step({Player(8, 3, 3, "甲")}));
  LogicSer::BattleRoleFlashKindInfoNotify push;
  push.Uid = 8;
  push.KindInfo = std::make_shared<LogicSer::RoleBaseInfo>();
  push.KindInfo->RoleName = "乙";
  push.KindInfo->Red = true;
  h->Push(MsgId::BattleRoleFlashKindInfoNotify, push);
  push.Uid = 77;
  h->Push(MsgId::BattleRoleFlashKindInfoNotify, push);
  h->Step(20);
  Game::Role* role = RoleOf(8);
  EXPECT_EQ(role->roleNetBean->BattleKind->RoleName, "乙") << "the record takes the new kind";
  EXPECT_EQ(role->ShownName(), "乙");
  EXPECT_EQ(role->bgImage->spriteName(), "红名玩家");
  // The text after << is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(UnexpectedErrors().empty()) << UnexpectedErrors().front();
}

// The bar starts at ten seconds and shows 7 after three. The new spawn comes with about seven
// seconds left, so it is the spawn that hides the bar and not the end of the countdown.
TEST_F(CoreTest, AnOwnDeathOnASafeMapCountsDownUntilTheRoleIsSpawnedAgain) {
  Play(Step({Spawn(kSelf, 5, 5, RoleKind::RoleTypePerson, 0, "勇士")}));
  auto death = Step();
  death->DeadRoles = {Death(kSelf)};
  Play(death);
  ProgressBar* bar = view->roleBarNode.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->sceneObject()->shownInTree());
  EXPECT_EQ(bar->line->text, "剩余10秒后复活中...");
  EXPECT_TRUE(h->RequestsOf(MsgId::GameInstanceEnterMap).empty()) << "a safe map revives in place";
  h->Step(3000);
  EXPECT_EQ(bar->line->text, "剩余7秒后复活中...");
  Play(Step({Spawn(kSelf, 5, 5, RoleKind::RoleTypePerson, 0, "勇士")}));
  EXPECT_FALSE(bar->sceneObject()->shownInTree()) << "the own spawn hides the bar at once";
}

// The own death on map 18 and a kick by the server take the same way back: a waiting request for
// the stored map, here 1, and the change of map and the toast when the answer comes. Each pass
// goes to map 18 again, since the one before ended on map 1.
TEST_F(CoreTest, AnOwnDeathElsewhereAndAKickReturnToTheStoredMap) {
  struct Case {
    bool death;
    const char* toast;
  };
  for (const Case& c : {Case{true, "野外地图死亡自动切换上次安全地图"}, Case{false, "副本已自动退出"}}) {
    view->ChangeMap(MapRow(18));
    Play(Step({Spawn(kSelf, 5, 5, RoleKind::RoleTypePerson, 0, "勇士"), Spawn(2, 6, 6)}));
    h->ClearRequests();
    if (c.death) {
      auto death = Step();
      death->DeadRoles = {Death(kSelf)};
      Play(death);
    } else {
      h->Push(MsgId::MapAutoKickNotify, LogicSer::MapAutoKickNotify{});
      h->Step(20);
    }
    auto req = h->Sent<LogicSer::ReqGameInstanceEnterMap>(MsgId::GameInstanceEnterMap);
    ASSERT_TRUE(req) << c.toast;
    EXPECT_EQ(req->CnfMapId, 1);
    EXPECT_TRUE(h->LastRequest().needWait);
    EXPECT_EQ(view->curMapCnf(), MapRow(18)) << "nothing changes before the answer";
    h->Reply(MsgId::GameInstanceEnterMap, LogicSer::ResGameInstanceEnterMap{});
    h->Step(20);
    EXPECT_EQ(view->curMapCnf(), MapRow(1));
    EXPECT_TRUE(view->RoleMap.empty());
    EXPECT_EQ(h->ToastTexts().back(), c.toast);
  }
  // A stored map the tables lack sends nothing and keeps the map.
  view->ChangeMap(MapRow(18));
  h->Role().MapId = 4242;
  h->ClearRequests();
  h->Push(MsgId::MapAutoKickNotify, LogicSer::MapAutoKickNotify{});
  h->Step(20);
  EXPECT_TRUE(h->Requests().empty());
  EXPECT_EQ(view->curMapCnf(), MapRow(18));
}

class PotionBarTest : public BattleViewTest {
 protected:
  // Runs before the view is created, so the bar finds the slots and the bag at its first drawing.
  void BeforeView() override {
    // Special potion (Shape 2) in slot 0, an empty slot 1, a small potion in slot 2.
    PlayerCache::StoreInDevice("DrugSetting0", int32_t{41});
    PlayerCache::StoreInDevice("DrugSetting1", int32_t{0});
    PlayerCache::StoreInDevice("DrugSetting2", int32_t{31});
    ServerData::AddItemToPackage({Loot(41, 3), Loot(31, 10)});
  }
  // Rows no longer needed may stay in the tree hidden, so they are filtered by their own flag. The
  // list is read anew at each use, because a redraw can change it.
  std::vector<engine::Transform*> Rows() {
    std::vector<engine::Transform*> out;
    for (engine::Transform* t : view->transform()->Find("drugList/Viewport/Content")->children())
      if (t->sceneObject()->ownShown()) out.push_back(t);
    return out;
  }
};

TEST_F(PotionBarTest, StoredSlotsShowAndEachDrinkCoolsDownByItsKind) {
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u) << "the slot stored as 0 is left out";
  engine::SceneObject* cd = view->transform()->Find("drugList/cd")->sceneObject();
  EXPECT_FALSE(cd->ownShown());
  struct Case {
    size_t row;
    int32_t itemId;
    int64_t coolMs;
  };
  // Slot 1 is empty, so the second row is slot 2 with item 31. The cooldown is bracketed by 40 ms
  // on both sides: for 550 ms, 20 + 490 = 510 ms after the answer the cover still shows, and 80 ms
  // later, at 590, it is gone.
  for (const Case& c : {Case{0, 41, 550}, Case{1, 31, 5500}}) {
    ASSERT_TRUE(engine::EventRouter::Click(Rows()[c.row]->sceneObject()));
    h->Step(100);
    auto req = h->Sent<LogicSer::ReqBattleQuickDrug>(MsgId::BattleQuickDrug);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->ItemUid, c.itemId) << "the bar names the table id";
    EXPECT_TRUE(h->LastRequest().needWait);
    // Cleared right before the answer, so the drinking sound found below was played by the answer
    // and not by the click.
    engine::SoundPlayer::ClearHistory();
    h->Reply(MsgId::BattleQuickDrug, LogicSer::ResBattleQuickDrug{});
    h->Step(20);
    ASSERT_TRUE(cd->ownShown());
    const auto& played = engine::SoundPlayer::History();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& p) { return p.clip == "喝药"; }));
    h->Step(c.coolMs - 60);
    EXPECT_TRUE(cd->ownShown()) << c.itemId;
    h->Step(80);
    EXPECT_FALSE(cd->ownShown()) << c.itemId;
  }
  // The close button folds the list away and back.
  engine::SceneObject* port = view->transform()->Find("drugList/Viewport")->sceneObject();
  ASSERT_TRUE(engine::EventRouter::Click(view->transform()->Find("drugList/close")->sceneObject()));
  h->Step(100);
  EXPECT_FALSE(port->ownShown());
}

// A redraw shows the slots stored now: a cleared slot's row goes, the rows that stay keep showing
// (in slot order), and a newly stored slot takes a row again.
TEST_F(PotionBarTest, ARedrawFollowsTheStoredSlots) {
  const auto before = Rows();
  ASSERT_EQ(before.size(), 2u);
  // Drinks from the row and returns the item id its request named, 0 if none was sent. The wait of
  // 6000 ms outlasts the longer cooldown of 5500, so the next drink is not held back.
  auto drinks = [&](size_t row) {
    EXPECT_TRUE(engine::EventRouter::Click(Rows()[row]->sceneObject()));
    h->Step(100);
    auto req = h->Sent<LogicSer::ReqBattleQuickDrug>(MsgId::BattleQuickDrug);
    h->Reply(MsgId::BattleQuickDrug, LogicSer::ResBattleQuickDrug{});
    h->Step(6000);  // past the cooldown
    return req ? req->ItemUid : 0;
  };
  PlayerCache::StoreInDevice("DrugSetting0", int32_t{0});
  // The event redraws within the call: the rows are counted with no frame in between.
  EventManager::Invoke(EventManager::EType::DrugChange);
  ASSERT_EQ(Rows().size(), 1u);
  // The first row object is used again, now for slot 2's potion, so rows are filled from the top
  // and are not tied to a slot.
  EXPECT_EQ(Rows()[0], before[0]);
  EXPECT_EQ(drinks(0), 31);
  // Slot 3 comes after slot 2, so item 41, which led the list when it was in slot 0, must now be
  // in the second row.
  PlayerCache::StoreInDevice("DrugSetting3", int32_t{41});
  EventManager::Invoke(EventManager::EType::DrugChange);
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(drinks(0), 31);
  EXPECT_EQ(drinks(1), 41);
}

}  // namespace
}  // namespace battle_test
