// Display sizes and asset folder names of the logic module, and the running platform.
#pragma once

enum class PlatForm { Android = 0, IOS = 1, PC = 2 };

class Const {
 public:
  static constexpr int PlayerSizeRate = 80;
  static constexpr int MonsterSizeRate = 60;
  static constexpr float speed = 5;
  static constexpr float offsetY = PlayerSizeRate * 0.06f;
  static constexpr float offsetZ = PlayerSizeRate * 0.01f;
  static constexpr float modelSize = 0.5f;
  static constexpr float movingSpeed = 0.5f;
  static constexpr const char* SelfMadePrefabs = "Prefabs/";
  static constexpr const char* UIImage = "image/UI/";
  static constexpr const char* ItemSprite = "image/items/";
  static constexpr const char* PackageSprite = "image/packageGird/";
  static constexpr const char* ModelMonPrefabs = "model/monster/";
  static constexpr const char* ModelRolePrefabs = "model/role/";

  // IOS on an iPhone, Android on Android, PC everywhere else (desktop players, the editor).
  static PlatForm GetCurPlatForm();
};
