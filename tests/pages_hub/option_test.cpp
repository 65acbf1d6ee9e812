// The settings page: the keys written on its first showing, the view size, volume, switches and
// quality, gift codes, the rewarded video, quitting, and the potion slots with their thresholds.
#include <string>
#include <vector>

#include "engine/core/event_router.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/device_info.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "engine/world/sound_player.h"
#include "engine/world/camera.h"
#include "engine/world/display_quality.h"
#include "foundation/event_manager.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "protocol/logic/account.h"
#include "shell/items/item_slot.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

using engine::ads::VideoAdNetwork;

// Opens the settings page from the hub, works its sliders, toggles and buttons, and compares three
// places a setting lives in: the control, the static fields of OptionPage or the engine, and the
// device key in PlayerCache. Anything the page reads on its first showing, such as stored keys,
// the camera or the bag, has to be prepared before ShowOption. Volume, display quality and the
// video network are shared by the whole process, so the fixture saves or resets them around each
// test.
class OptionTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    VideoAdNetwork::Get().Reset();
    // Videos last no time, so a test needs no real waiting for playback to end.
    VideoAdNetwork::Get().SetDefaultPlayMillis(0);
    // Saved before a test can move a slider or switch; TearDown puts the three values back so that
    // later tests start from the same engine state.
    volume_ = engine::AudioOutput::volume();
    quality_ = engine::DisplayQuality::CurrentLevel();
    fps_ = engine::DisplayQuality::framesPerSecond();
  }
  void TearDown() override {
    // The network works on its own thread, so it must come to rest before it is reset. The base
    // class is torn down last, after the engine values are restored.
    EXPECT_TRUE(VideoAdNetwork::Get().WaitUntilIdle());
    VideoAdNetwork::Get().Reset();
    engine::AudioOutput::SetVolume(volume_);
    engine::DisplayQuality::SetCurrentLevel(quality_);
    engine::DisplayQuality::SetFramesPerSecond(fps_);
    HubTest::TearDown();
  }

  // The hub with the settings page shown (first showing binds it).
  void ShowOption(int level = 1) {
    // Showing the page already loads and applies settings, so a test that needs a certain start
    // state must set it up before this call.
    MakeHub(level);
    OpenFromSystemRow("Option");
    ASSERT_TRUE(Shown(Sub("Option")));
  }
  std::string Opt(std::string_view rest) const { return Sub("Option", rest); }
  template <class T>
  T* At(std::string_view rest) const {
    // Gives null both for a missing object and for a missing component. Most callers dereference
    // the result directly, so a wrong path ends the test run with a crash instead of a failed
    // expectation.
    engine::SceneObject* go = h.Find(Opt(rest));
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Lets the ad network's thread and the main thread hand the work back and forth.
  void SettleAd() {
    // One round is not enough, because work done in a main thread step can start the next job on
    // the network, for example playing after loading. Each round waits for the network first and
    // then steps, and four rounds cover the whole exchange.
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(VideoAdNetwork::Get().WaitUntilIdle());
      h.Step(20);
    }
  }
  std::shared_ptr<LogicSer::Item> BagItem(int32_t id, LogicSer::EquipType type, int64_t uuid, int64_t count = 3) {
    auto item = std::make_shared<LogicSer::Item>();
    item->ItemId = id;
    item->ItemType = type;
    item->ItemUUID = uuid;
    item->Count = count;
    return item;
  }
  // Returns the id of the item visible in a slot, or 0 when the slot, its widget or its item is
  // missing or the widget is hidden. No test item uses id 0, so 0 can stand for empty.
  int32_t ShownItem(std::string_view slotPath) const {
    engine::SceneObject* go = h.Find(Opt(slotPath));
    engine::Transform* widget = go ? go->transform()->Find("itemSlot") : nullptr;
    ItemSlot* slot = widget ? widget->sceneObject()->GetComponent<ItemSlot>() : nullptr;
    return slot && slot->thisItem() && widget->sceneObject()->ownShown() ? slot->thisItem()->ItemId : 0;
  }

 private:
  float volume_ = 1;
  int quality_ = 0;
  int fps_ = 0;
};

TEST_F(OptionTest, AFreshDeviceGetsItsDisplayKeysAndTheDefaultSliders) {
  auto* camera = engine::SceneObject::Create("World Camera")->AddComponent<engine::Camera>();
  // The slider maps 0 to 1 onto view sizes 4 to 9, so a camera at 5 puts it at (5 - 4) / 5 = 0.2.
  // The camera must exist before the page is shown, since the slider takes its start value from
  // it.
  camera->viewSize = 5;
  ShowOption();
  EXPECT_FLOAT_EQ(At<engine::Slider>("viewSize/size")->value(), 0.2f);
  EXPECT_FALSE(PlayerCache::HasKey("CameraSize")) << "showing the page stores no view size";
  for (const char* key : {"物品掉落", "skillEffect", "dmgTextBtn", "掉落文字"}) {
    EXPECT_TRUE(PlayerCache::HasKey(key)) << key;
    EXPECT_TRUE(PlayerCache::RestoreInDevice<bool>(key)) << key;
  }
  // Quality differs from the four switches above, whose keys are present after the first showing.
  EXPECT_FALSE(PlayerCache::HasKey("gameQualitySetting")) << "written only when the switch changes";
  EXPECT_TRUE(At<engine::Toggle>("qualitySetting/switch/high")->turnedOn());
  EXPECT_FALSE(At<engine::Toggle>("qualitySetting/switch/low")->turnedOn());
  for (const char* bar : {"DrugSetting/SmallHp/Bar", "DrugSetting/SmallMp/Bar"}) {
    EXPECT_FLOAT_EQ(At<engine::Slider>(bar)->value(), 0.9f) << bar;
    // The threshold is a fraction in the slider and a percentage with one decimal in the text, so
    // 0.9 reads as 90.0.
    EXPECT_EQ(TextAt(Opt(std::string(bar) + "/Text")), "90.0") << bar;
  }
  EXPECT_FLOAT_EQ(OptionPage::hpAutoVal, 0.9f);
  EXPECT_FLOAT_EQ(OptionPage::mpAutoVal, 0.9f);

  // Showing the page again binds nothing anew: a changed switch stays as the player left it.
  At<engine::Toggle>("closeDrop/switch/on")->SetTurnedOn(false);
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  OpenFromSystemRow("Option");
  EXPECT_FALSE(At<engine::Toggle>("closeDrop/switch/on")->turnedOn());
  EXPECT_FALSE(OptionPage::dropEffect);
}

TEST_F(OptionTest, TheViewSizeAndTheVolumeApplyAndStoreTheSliderValue) {
  auto* camera = engine::SceneObject::Create("World Camera")->AddComponent<engine::Camera>();
  camera->viewSize = 5;
  ShowOption();
  auto* size = At<engine::Slider>("viewSize/size");
  struct Case {
    float v;
    float orthographic;
  };
  // Both ends and the middle: 4 + 5 * 0.5 = 6.5. What is stored is the slider fraction, so loading
  // has to apply the same mapping again.
  for (const Case& c : {Case{0, 4}, Case{1, 9}, Case{0.5f, 6.5f}}) {
    SCOPED_TRACE(c.v);
    size->SetValue(c.v);
    EXPECT_FLOAT_EQ(camera->viewSize, c.orthographic);
    EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("CameraSize"), c.v) << "the slider value, not the size";
  }
  auto* sound = At<engine::Slider>("closeSound/sound");
  // The slider starts from the current output volume, whatever it is, so the page does not change
  // the sound by being opened.
  EXPECT_FLOAT_EQ(sound->value(), engine::AudioOutput::volume());
  // 0.25 is exact in binary, so the float from the slider and the double read back from the device
  // can be compared for equality.
  sound->SetValue(0.25f);
  EXPECT_FLOAT_EQ(engine::AudioOutput::volume(), 0.25f);
  EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("gameVolume"), 0.25);
}

TEST_F(OptionTest, TheSwitchesShowTheSettingsAndStoreEveryChange) {
  // Must precede ShowOption: the page turns the toggle off to match this field, and that change
  // runs the handler which writes the key.
  OptionPage::dmgTextEffect = false;  // as loaded from the device
  ShowOption();
  auto* dmg = At<engine::Toggle>("closeDmageText/switch/on");
  EXPECT_FALSE(dmg->turnedOn());
  EXPECT_FALSE(PlayerCache::RestoreInDevice<bool>("dmgTextBtn")) << "the toggle's change stores the setting";
  ASSERT_TRUE(engine::EventRouter::Click(dmg->sceneObject()));
  EXPECT_TRUE(OptionPage::dmgTextEffect);
  EXPECT_TRUE(PlayerCache::RestoreInDevice<bool>("dmgTextBtn"));

  ASSERT_TRUE(engine::EventRouter::Click(h.Find(Opt("dropText/switch/on"))));
  EXPECT_FALSE(OptionPage::dropTextEffect);
  EXPECT_FALSE(PlayerCache::RestoreInDevice<bool>("掉落文字"));

  // Quality off: only the setting and its key change; the display stays at level 1.
  engine::DisplayQuality::SetCurrentLevel(3);
  engine::DisplayQuality::SetFramesPerSecond(30);
  ASSERT_TRUE(engine::EventRouter::Click(h.Find(Opt("qualitySetting/switch/low"))));
  EXPECT_FALSE(OptionPage::qualitySet);
  // Turning on the low toggle has to turn the high one off, as the two form one choice.
  EXPECT_FALSE(At<engine::Toggle>("qualitySetting/switch/high")->turnedOn());
  EXPECT_EQ(engine::DisplayQuality::CurrentLevel(), 1);
  EXPECT_EQ(engine::DisplayQuality::framesPerSecond(), -1);
  ASSERT_TRUE(PlayerCache::HasKey("gameQualitySetting"));
  EXPECT_FALSE(PlayerCache::RestoreInDevice<bool>("gameQualitySetting"));
}

TEST_F(OptionTest, AGiftCodeOfUpToOneHundredCharactersIsSentAsTyped) {
  ShowOption();
  auto* input = At<engine::TextInput>("cdKey/val");
  struct Case {
    std::string key;
    bool sent;
  };
  // The limits: empty and 101 characters are refused, 100 are accepted. The last code is 98
  // letters between two spaces, so trimming would show up as a different key in the request.
  const Case cases[] = {{"", false}, {std::string(101, 'k'), false}, {" " + std::string(98, 'k') + " ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.size());
    // Without this, Sent could find a request from an earlier case and hide a refusal.
    h.ClearRequests();
    input->SetText(c.key);
    ASSERT_TRUE(Press(Opt("cdKey/btn")));
    auto req = h.Sent<LogicSer::ReqCdKeyReward>(LogicSer::MsgId::CdKeyReward);
    if (!c.sent) {
      EXPECT_EQ(req, nullptr);
      EXPECT_EQ(LastToast(), "无效激活码");
      continue;
    }
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->Key.str(), c.key);
    // The request raises no waiting mask, unlike the mail requests that change the box.
    EXPECT_FALSE(h.LastRequest().needWait);
  }
  LogicSer::ResCdKeyReward res;
  auto potion = std::make_shared<LogicSer::Item>();
  potion->ItemId = 29;
  potion->Count = 5;
  potion->ItemUUID = 9001;
  potion->ItemType = LogicSer::EquipType::ItemTypeDRUG;
  res.List.push_back(potion);
  // The answer belongs to the last case, the one code that was sent. Its items must reach the bag
  // and also be shown in a reward window.
  h.Reply(LogicSer::MsgId::CdKeyReward, res);
  h.Step(40);
  EXPECT_EQ(ServerData::GetItemCountByItemId(29), 5) << "the granted items reach the bag";
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().kind, TipsNode::Kind::ItemList);
  EXPECT_EQ(h.WindowsSeen().back().text, "获得奖励");
  EXPECT_EQ(input->text(), cases[2].key) << "the input is not cleared";
}

TEST_F(OptionTest, TheRewardedVideoAsksOnceThenPlaysAndTheReplyCountsOnTheCurrentRecord) {
  auto times = std::make_shared<LogicSer::AdTime>();
  times->LeftGoldAdTimes = 6;
  // The count must be in place before the press, since the explanation quotes it.
  h.Role().AdTimes = times;
  ShowOption();

  // The first press only explains.
  ASSERT_TRUE(Press(Opt("adBtn")));
  EXPECT_EQ(LastAlert(), "每天可以观看6次广告，再次点击按钮可以开始观看广告,本提示此次登录最后一次提示");
  // Confirming the explanation must not start a video by itself; the empty load list after
  // settling shows that it does not.
  EXPECT_TRUE(h.PressConfirm());
  SettleAd();
  EXPECT_TRUE(VideoAdNetwork::Get().loads().empty());

  // The second plays a video; once it was watched the watch is reported with the device id.
  ASSERT_TRUE(Press(Opt("adBtn")));
  SettleAd();
  ASSERT_EQ(VideoAdNetwork::Get().loads().size(), 1u);
  auto req = h.Sent<LogicSer::ReqWatchAd>(LogicSer::MsgId::WatchAd);
  ASSERT_NE(req, nullptr);
  const std::string device = engine::DeviceInfo::deviceId();
  EXPECT_EQ(req->DeviceId.str(), device);
  EXPECT_EQ(device.size(), 32u);
  EXPECT_FALSE(h.LastRequest().needWait);
  EXPECT_FALSE(h.Logged(device)) << "the device id is never logged";

  // A relogin before the reply: the count taken off is the new record's.
  auto relogged = std::make_shared<LogicSer::AccountInfo>(h.Role());
  // Copying the account record also copies the pointer to the counter, so the copy needs a counter
  // of its own. With a shared one, the decrement would show in both records and the test could not
  // tell which was used.
  relogged->AdTimes = std::make_shared<LogicSer::AdTime>();
  relogged->AdTimes->LeftGoldAdTimes = 4;
  ServerData::roleInfo = relogged;
  h.Reply(LogicSer::MsgId::WatchAd, LogicSer::ResWatchAd{});
  h.Step(40);
  // The reply takes one view off the record that is current when it arrives: 4 becomes 3, while
  // the record from before the relogin keeps its 6.
  EXPECT_EQ(relogged->AdTimes->LeftGoldAdTimes, 3);
  EXPECT_EQ(times->LeftGoldAdTimes, 6);

  // Within 60 s the gate refuses; with no views left the page refuses first.
  ASSERT_TRUE(Press(Opt("adBtn")));
  EXPECT_EQ(LastToast(), "请等待60秒");
  // The waiting time is still running here, so a toast about missing views shows that the count is
  // tested before the 60 seconds.
  relogged->AdTimes->LeftGoldAdTimes = 0;
  ASSERT_TRUE(Press(Opt("adBtn")));
  EXPECT_EQ(LastToast(), "观看次数不足");

  // A failed video shows its text and reports nothing.
  relogged->AdTimes->LeftGoldAdTimes = 2;
  // 61 seconds carry the clock past the gate, so the next press reaches the network and meets the
  // scripted failure.
  h.Step(61000);
  h.ClearRequests();
  VideoAdNetwork::Get().ScriptLoad({false, 40020, "no fill"});
  ASSERT_TRUE(Press(Opt("adBtn")));
  SettleAd();
  EXPECT_EQ(LastAlert(), "errorCode:40020,msg:no fill");
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::WatchAd).empty());
  // The failed load gave the 60 s stamp back: a retry at once plays.
  EXPECT_TRUE(h.PressConfirm());
  ASSERT_TRUE(Press(Opt("adBtn")));
  SettleAd();
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::WatchAd).size(), 1u);
}

TEST_F(OptionTest, QuitAsksFirst) {
  ShowOption();
  ASSERT_TRUE(Press(Opt("exit")));
  EXPECT_EQ(LastQuestion(), "大侠真的不再玩会儿了嘛?\n");
  // The press alone must not quit; the request to quit follows from answering yes.
  EXPECT_FALSE(h.QuitRequested());
  EXPECT_TRUE(h.PressYes());
  EXPECT_TRUE(h.QuitRequested());
}

TEST_F(OptionTest, APotionPickStoresTheItemIdAndRaisesDrugChange) {
  // Slots are numbered from 0, so this fills the second one. Potion 31 is not in the bag below,
  // and the slot must show it all the same.
  PlayerCache::StoreInDevice("DrugSetting1", 31);
  h.Role().Package->Items = {BagItem(29, LogicSer::EquipType::ItemTypeDRUG, 501),
                             BagItem(1001, LogicSer::EquipType::ItemTypeWEAPON, 502, 1),
                             BagItem(33, LogicSer::EquipType::ItemTypeDRUG, 503)};
  int drugChanges = 0;
  int owner = 0;
  // The callback captures a local counter by reference, so it has to be removed before the test
  // ends. The address of owner together with the name identifies the listener, which is why the
  // removal can pass a null callback.
  EventManager::Add(EventManager::EType::DrugChange, EventListener(&owner, "count", [&] { ++drugChanges; }));
  ShowOption();

  engine::Transform* layout = h.Find(Opt("DrugSetting/Layout"))->transform();
  ASSERT_EQ(layout->childTotal(), 4) << "missing slots are copies of the first";
  EXPECT_EQ(ShownItem("DrugSetting/Layout/slot"), 0);
  EXPECT_EQ(layout->children()[1]->Find("itemSlot")->sceneObject()->GetComponent<ItemSlot>()->thisItem()->ItemId, 31);

  // The chooser lists the potions of the bag in bag order.
  ASSERT_TRUE(engine::EventRouter::Click(layout->children()[2]->sceneObject()));
  h.Step(100);
  ASSERT_TRUE(Shown(Opt("DrugLayout")));
  engine::Transform* rows = h.Find(Opt("DrugLayout/List/Viewport/Content"))->transform();
  std::vector<int32_t> listed;
  for (engine::Transform* row : rows->children())
    if (row->sceneObject()->ownShown()) listed.push_back(row->sceneObject()->GetComponent<ItemSlot>()->thisItem()->ItemId);
  // The weapon between the two potions is filtered out and leaves no gap, so the row at index 1 is
  // potion 33.
  EXPECT_EQ(listed, (std::vector<int32_t>{29, 33}));
  // Neither showing the page nor opening the chooser may raise the event; it belongs to an actual
  // pick.
  EXPECT_EQ(drugChanges, 0);

  ASSERT_TRUE(engine::EventRouter::Click(rows->children()[1]->sceneObject()));
  h.Step(40);
  EXPECT_FALSE(Shown(Opt("DrugLayout")));
  // The key takes the index of the slot that opened the chooser, here 2, not the index of the
  // chosen row.
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting2"), 33);
  EXPECT_EQ(layout->children()[2]->Find("itemSlot")->sceneObject()->GetComponent<ItemSlot>()->thisItem()->ItemId, 33);
  EXPECT_EQ(drugChanges, 1);

  // The background closes the chooser and changes nothing.
  ASSERT_TRUE(engine::EventRouter::Click(layout->children()[0]->sceneObject()));
  h.Step(100);
  ASSERT_TRUE(Press(Opt("DrugLayout/bg")));
  EXPECT_FALSE(Shown(Opt("DrugLayout")));
  // Slot 0 opened the chooser but nothing was picked, so no key may appear for it.
  EXPECT_FALSE(PlayerCache::HasKey("DrugSetting0"));
  EXPECT_EQ(drugChanges, 1);

  // With no potion left the list is empty, also after it showed potions.
  h.Role().Package->Items.clear();
  ASSERT_TRUE(engine::EventRouter::Click(layout->children()[3]->sceneObject()));
  h.Step(100);
  int shownRows = 0;
  for (engine::Transform* row : rows->children()) shownRows += row->sceneObject()->ownShown();
  EXPECT_EQ(shownRows, 0);
  EventManager::Remove(EventManager::EType::DrugChange, EventListener(&owner, "count", nullptr));
}

TEST_F(OptionTest, EachPotionSlotShowsOnlyItsOwnPotion) {
  // The first slot holds a potion; the slots copied from it must not show that potion too.
  PlayerCache::StoreInDevice("DrugSetting0", 29);
  PlayerCache::StoreInDevice("DrugSetting2", 33);
  ShowOption();
  engine::Transform* layout = h.Find(Opt("DrugSetting/Layout"))->transform();
  ASSERT_EQ(layout->childTotal(), 4);
  // Zero stands for an empty slot. Slots 1 and 3 have no stored key and follow a filled one, which
  // is where a potion copied along with the first slot would show.
  const int32_t expected[] = {29, 0, 33, 0};
  for (int i = 0; i < 4; ++i) {
    engine::Transform* widget = layout->children()[static_cast<size_t>(i)]->Find("itemSlot");
    if (expected[i] == 0) {
      // An empty slot may have no widget at all or a hidden one; both look the same to the player.
      EXPECT_TRUE(!widget || !widget->sceneObject()->ownShown()) << "empty slot " << i << " shows an item";
      continue;
    }
    ASSERT_NE(widget, nullptr) << "slot " << i;
    ItemSlot* slot = widget->sceneObject()->GetComponent<ItemSlot>();
    ASSERT_TRUE(slot && slot->thisItem()) << "slot " << i;
    EXPECT_EQ(slot->thisItem()->ItemId, expected[i]) << "slot " << i;
  }
}

TEST_F(OptionTest, AThresholdSliderSetsItsSettingTextAndKey) {
  // Stored before the page is shown, so it must replace the default of 0.9. The other slider is
  // then moved by hand, which covers loading and saving with one page.
  PlayerCache::StoreInDevice("mpBarValStore", 0.25);
  ShowOption();
  EXPECT_FLOAT_EQ(OptionPage::mpAutoVal, 0.25f);
  EXPECT_EQ(TextAt(Opt("DrugSetting/SmallMp/Bar/Text")), "25.0");
  At<engine::Slider>("DrugSetting/SmallHp/Bar")->SetValue(0.5f);
  EXPECT_FLOAT_EQ(OptionPage::hpAutoVal, 0.5f);
  EXPECT_EQ(TextAt(Opt("DrugSetting/SmallHp/Bar/Text")), "50.0");
  EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("hpBarValStore"), 0.5);
}

}  // namespace
