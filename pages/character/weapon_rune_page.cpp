/*
 * Lets the player choose a weapon and a stone from the bag and has the server inscribe the weapon.
 * The two pickers store the chosen bag records in selectWeapon and selectRune, and Inscribe sends
 * their ids. The reply's rune id is written into the weapon record, after which FlashRune redraws
 * the stone slot and the description from the records. Because these are shared with the bag,
 * later changes to them show up on the next redraw.
 */
#include "pages/character/weapon_rune_page.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/global.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/request/socket_tcp.h"
#include "services/logic_service.h"
#include "pages/character/page_parts.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tables/skills/magic.h"
#include "tables/skills/weapon_rune.h"
#include "shell/ui/ui_manager.h"

void WeaponRunePage::OnActivate() {
  if (!bound_) Bind();
  UIManager::PostPageShown(sceneObject());
}

void WeaponRunePage::Bind() {
  bound_ = true;
  if (const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData()) {
    for (const std::string& entry : global->Inscription) {
      // Only the first number of each entry is used, as an item id; entries without one are
      // skipped, and the set absorbs duplicates.
      if (std::optional<int32_t> id = PlanTable::CellReader(entry).Number(0)) stoneIds.insert(*id);
    }
  }
  engine::Transform* t = transform();
  stoneSlot_ = Utils::Find<engine::Transform>(t, "Slot1");
  equipSlot_ = Utils::Find<engine::Transform>(t, "EquipSlot");
  info_ = Utils::Find<engine::Text>(t, "Info");
  PageParts::BindClick(stoneSlot_.get(), this, &WeaponRunePage::ChooseStone);
  PageParts::BindClick(equipSlot_.get(), this, &WeaponRunePage::ChooseWeapon);
  PageParts::BindClick(Utils::Find<engine::Transform>(t, "btn"), this, &WeaponRunePage::Inscribe);
}

// Offers just those bag items whose id is in stoneIds, so Bind must have filled the set before.
void WeaponRunePage::ChooseStone() {
  ItemList stones;
  ServerData::AllPackageItem([&](const ItemPtr& item) {
    if (stoneIds.contains(item->ItemId)) stones.push_back(item);
    return true;
  });
  engine::Ref<WeaponRunePage> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(stones, kStoneTitle, [self](ItemPtr stone) {
    // A null result leaves the earlier choice and its picture as they are.
    if (!self || !stone) return;
    self->selectRune = stone;
    if (ItemSlot* shown = PageParts::NamedSlot(self->stoneSlot_.get())) shown->Show(stone);
  }, nullptr);
}

void WeaponRunePage::ChooseWeapon() {
  ItemList weapons = ServerData::GetItemListByItemType(LogicSer::EquipType::ItemTypeWEAPON);
  engine::Ref<WeaponRunePage> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(weapons, kWeaponTitle, [self](ItemPtr weapon) {
    if (!self || !weapon) return;
    self->selectWeapon = weapon;
    if (ItemSlot* shown = PageParts::FirstChildSlot(self->equipSlot_.get())) shown->Show(weapon);
    // The description depends on the weapon alone, so it is refreshed here but not after choosing
    // a stone.
    self->FlashRune();
  }, nullptr);
}

std::string WeaponRunePage::RuneText(int32_t runeId) {
  // Id 0 means the weapon has no rune, so no lookup is made for it.
  if (runeId == 0) return {};
  return ItemShowCell::RuneDescription(runeId, "weapon inscription", true);
}

// Decides from the records' present state whether there is still something to draw: a used-up
// stone has its slot hidden, and without a weapon the text is emptied. The weapon's own slot is
// not touched here.
void WeaponRunePage::FlashRune() {
  if (PageParts::Drawn(selectRune)) {
    if (ItemSlot* shown = PageParts::NamedSlot(stoneSlot_.get())) shown->Show(selectRune);
  } else {
    PageParts::HideNamedSlot(stoneSlot_.get());
  }
  PageParts::SetText(info_.get(), PageParts::Drawn(selectWeapon) ? RuneText(selectWeapon->RuneId) : std::string());
}

void WeaponRunePage::Inscribe() {
  if (!PageParts::Named(selectWeapon) || !PageParts::Named(selectRune)) {
    ExtentOfTips::Fly(kMissing);
    return;
  }
  SocketTcp* net = LogicService::GameNet("weapon inscription");
  if (!net) return;
  ItemPtr weapon = selectWeapon;
  // Both ids are read now, so changing the selection before the reply does not alter what was
  // asked for.
  const int64_t weaponUid = weapon->ItemUUID;
  const int64_t stoneUid = selectRune->ItemUUID;
  engine::Ref<WeaponRunePage> self(this);
  // The new rune belongs to the weapon that was sent, whatever is selected when the reply comes.
  net->SendAndListen<LogicSer::ReqSetOnWeaponSkill, LogicSer::ResSetOnWeaponSkill>(
      LogicSer::MsgId::SetOnWeaponSkill,
      [weaponUid, stoneUid](LogicSer::ReqSetOnWeaponSkill& req) {
        req.ItemUid = weaponUid;
        req.SelectMaterial = stoneUid;
      },
      [self, weapon](std::shared_ptr<LogicSer::ResSetOnWeaponSkill> res) {
        // Written before FlashRune, which reads RuneId for the text. If another weapon has been
        // selected meanwhile, this one still gets its rune, while the text describes the selected
        // one.
        weapon->RuneId = res->Rid;
        ExtentOfTips::Fly(kDone);
        if (self) self->FlashRune();
      },
      false);
}
