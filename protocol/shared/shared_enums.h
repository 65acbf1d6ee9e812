#pragma once

#include <cstdint>

// Enums shared by the game server's messages. Each travels as a 4-byte signed number, and any
// received value passes through, also one that names no member.
namespace LogicSer {

// Worn-equipment slot; also the key of AccountInfo::Equip and HeroData::EquipMap.
enum class EquipIndex : int32_t {
  NoneEquip = 0,
  Cloth = 1,
  Weapon = 2,
  Shield = 3,
  Het = 4,
  Mask = 5,
  HandOne = 6,
  HandTwo = 7,
  RingOne = 8,
  RingTwo = 9,
  NeckLace = 10,
  Medal = 11,
  Belt = 12,
  Shoes = 13,
  Jewel = 14,
  Drum = 15,
  FashionWeapon = 16,
  FashionCloth = 17,
};

// Item kind: values below 18 are equipment; the last value is 999.
enum class EquipType : int32_t {
  ItemTypeCLOTHWOMAN = 0,
  ItemTypeCLOTHMAN = 1,
  ItemTypeWEAPON = 2,
  ItemTypeHET = 3,
  ItemTypeHAND = 4,
  ItemTypeRING = 5,
  ItemTypeNECKLACE = 6,
  ItemTypeMEDAL = 7,
  ItemTypeBELT = 8,
  ItemTypeSHOES = 9,
  ItemTypeJEWEL = 10,
  ItemTypeSHIELD = 11,
  ItemTypeMASK = 12,
  ItemTypeHorseMedal = 13,
  ItemTypeDrum = 14,
  ItemTypeFashionCloth = 15,
  ItemTypeFashionWeapon = 16,
  ItemTypeRecoverRock = 17,
  ItemTypeDRUG = 18,
  ItemTypeBOOK = 19,
  ItemTypeSCROLL = 20,
  ItemTypeExpBall = 21,
  ItemTypeKuangShi = 22,
  ItemTypeRUBBISH = 999,
};

// How an entry of an item-change list applies: Add puts it into the bag, Del takes it out,
// Cover marks an item sold automatically on receipt (the bag is not changed).
enum class ChangeType : int32_t { Add = 0, Del = 1, Cover = 2 };

// Side of a role in battle; Enemy travels as FF FF FF FF.
enum class CampType : int32_t { Friend = 0, Enemy = -1 };

enum class RoleKind : int32_t { RoleTypePerson = 0, RoleTypeMonster = 1 };

// Kind of paid purchase.
enum class GameBuyType : int32_t { GoldDiamond = 0, BookStore = 1, PerDayShop = 2, GameGift = 3 };

// Guild rank.
enum class GuildPersonType : int32_t { Member = 0, Officer = 1, GuilderFu = 2, GuilderPlus = 3 };

// The three skill loadouts.
enum class SkillOnPosIndex : int32_t { One = 0, Two = 1, Three = 2 };

// Lottery pick paid with a key or with ingots.
enum class PickType : int32_t { KeyPick = 0, DiamondPick = 1 };

// Kind of ranking list.
enum class RankType : int32_t { Level = 0, BattlePower = 1, Kill = 2, EndlessTower = 3 };

}  // namespace LogicSer
