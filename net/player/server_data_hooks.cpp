/*
 * Forwards each call to a process-wide function slot of nearly the same name, the wrapper starting
 * with a capital letter, and falls back to one log line when the slot is empty.
 */
#include "net/player/server_data_hooks.h"

#include <string_view>

#include "engine/core/engine_log.h"

namespace {

// Logs on each call to an unset slot, with no memory of earlier ones.
void Unwired(std::string_view name) {
  engine::EngineLog::Log("ServerDataHooks." + std::string(name) + " is not wired");
}

}  // namespace

// A newly added slot has to be cleared here too, or it would outlive a reset.
void ServerDataHooks::Reset() {
  flashGold = nullptr;
  flashDiamond = nullptr;
  flashTopStateBar = nullptr;
  flashExp = nullptr;
  flashDanLuExp = nullptr;
  audioSource = nullptr;
  fly = nullptr;
  confirm = nullptr;
  quit = nullptr;
}

void ServerDataHooks::FlashGold() {
  if (flashGold) flashGold();
  else Unwired("flashGold");
}

void ServerDataHooks::FlashDiamond() {
  if (flashDiamond) flashDiamond();
  else Unwired("flashDiamond");
}

void ServerDataHooks::FlashTopStateBar() {
  if (flashTopStateBar) flashTopStateBar();
  else Unwired("flashTopStateBar");
}

void ServerDataHooks::FlashExp(bool levelUp) {
  if (flashExp) flashExp(levelUp);
  else Unwired("flashExp");
}

void ServerDataHooks::FlashDanLuExp() {
  if (flashDanLuExp) flashDanLuExp();
  else Unwired("flashDanLuExp");
}

// Callers must check for null: it is the answer for an unset slot, and a set one may return it as
// well.
engine::AudioSource* ServerDataHooks::AudioSource() {
  if (audioSource) return audioSource();
  Unwired("audioSource");
  return nullptr;
}

void ServerDataHooks::Fly(const std::string& line) {
  if (fly) fly(line);
  else Unwired("fly");
}

// When the slot is unset, neither answer runs.
void ServerDataHooks::Confirm(const std::string& line, std::function<void()> yes, std::function<void()> no) {
  if (confirm) confirm(line, std::move(yes), std::move(no));
  else Unwired("confirm");
}

void ServerDataHooks::Quit() {
  if (quit) quit();
  else Unwired("quit");
}
