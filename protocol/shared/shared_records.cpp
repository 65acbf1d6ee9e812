/*
 * Expands QUORIN_RECORD_IMPL once for each record struct listed, all in this one source file, so
 * the headers need to hold only the structs with their QUORIN_RECORD field lists.
 */
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

QUORIN_RECORD_IMPL(LogicSer::Attribute)
QUORIN_RECORD_IMPL(LogicSer::Item)
QUORIN_RECORD_IMPL(LogicSer::Package)
QUORIN_RECORD_IMPL(LogicSer::SimpleItem)
QUORIN_RECORD_IMPL(LogicSer::Position)
QUORIN_RECORD_IMPL(LogicSer::AdTime)
QUORIN_RECORD_IMPL(LogicSer::AutoSell)
QUORIN_RECORD_IMPL(LogicSer::FashionInfo)
QUORIN_RECORD_IMPL(LogicSer::SkillInfo)
QUORIN_RECORD_IMPL(LogicSer::PosSkill)
QUORIN_RECORD_IMPL(LogicSer::MineRoleData)
QUORIN_RECORD_IMPL(LogicSer::HeroData)
QUORIN_RECORD_IMPL(LogicSer::EquipSlotStrength)
QUORIN_RECORD_IMPL(LogicSer::AccountInfo)
