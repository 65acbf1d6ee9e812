// The update screen of the first scene. It sits on the root of the object made from the template
// "prefab_p/hotupdate" and, from its first frame, runs the update protocol: the bar
// "pgsDownloader/val" fills and "pgsDownloader/txtProgress" counts "1/n" .. "n/n" as packages
// are loaded, "pgsDownloader/txtSpeed" shows the download speed once one is known, and a failed
// step shows "Dialog" and waits: "Dialog/btnOk" hides it and lets the step repeat,
// "Dialog/btnCancel" quits the application. When every package is loaded it asks for the game
// scene. A screen that the game sent back to (a package refused after the update,
// PackageRefusal) shows the dialog before anything else; its retry starts the update. What the
// player notices (progress, speed, the retry question) is also posted as notices. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/notices.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/update/asset_bundle_update.h"

namespace ScriptHost {

class HotUpdate : public engine::BehaviourComponent {
 public:
  // The name the component is registered under.
  static constexpr const char* kTypeName = "ScriptHost.HotUpdate";
  // The scene loaded when the update is done.
  static constexpr const char* kGameScene = "Game";
  // Notice kind of the progress and speed lines; the retry question is an alert.
  static constexpr const char* kNoticeKind = "update";

  HotUpdate() = default;
  // A copy starts afresh: nothing of a running update is shared.
  HotUpdate(const HotUpdate& other) : BehaviourComponent(other) {}
  HotUpdate& operator=(const HotUpdate&) { return *this; }

  engine::Ref<engine::Image> progressImage;
  engine::Ref<engine::Text> speedText;
  // The player's go-ahead after a failure.
  bool tryContinue = false;
  std::unique_ptr<AssetBundleUpdate> assetBundleUpdate;

  void Start() override;
  void Update() override;

  // The speed line: "下载速率: (<received>/<size> )  <speed> b/s" (k/s from 1024, m/s from
  // 1048576 bytes per second, cut to whole units).
  static std::string Convert(int64_t speed);
  // The address handed to the protocol: the settings' update server base (the server's address
  // and the path of its update folder, which holds the platform folder).
  static std::string ServerAddress();

 private:
  engine::FrameRoutine RunUpdate();
  void OnUpdate(const LoadingItem& progress);
  void OnException(const std::string& error);
  // The dialog's message as the player reads it, with its buttons as controls the console can
  // press: "retry" (btnOk) and "quit" (btnCancel).
  engine::NoticeText Question() const;

  engine::Ref<engine::SceneObject> dialog_;
  engine::Ref<engine::Text> progressText_;
  std::string lastSpeedNotice_;
  float lastSpeedNoticeAt_ = 0;
};

// Registers the logic module's update components by name (HotUpdate as kTypeName), so that a
// template or the component carrier can attach them. Called from the module's entry.
void RegisterUpdateComponents();

}  // namespace ScriptHost
