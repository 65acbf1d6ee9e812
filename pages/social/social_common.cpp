/*
 * Helpers that take much of the null checking and logging off the page code that works on the
 * engine's node tree. ShowOverGame makes a page once and afterwards reuses it through the caller's
 * Ref, while BindHide wires its closing buttons. The setters that take a path look the child up
 * and then work on that child alone. No state is kept here: what must last between calls lives in
 * the caller's Ref or in the node tree itself.
 */
#include "pages/social/social_common.h"

#include "config/config_manager.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/item.h"

namespace SocialPages {

engine::SceneObject* ShowOverGame(std::string_view templatePath, engine::Ref<engine::SceneObject>& made) {
  engine::SceneObject* page = made.get();
  // The template is loaded and instantiated only while `made` holds no object. Later calls reuse
  // that page with whatever state it was left in.
  if (!page) {
    UIManager* ui = UIManager::instance.get();
    if (!ui) {
      engine::EngineLog::LogError("no interface manager to show " + std::string(templatePath) + " over");
      return nullptr;
    }
    std::shared_ptr<engine::ObjectTemplate> tmpl = ScriptHost::ResourcesLoader::LoadPrefab(std::string(templatePath));
    page = tmpl ? tmpl->Instantiate(ui->transform()) : nullptr;
    if (!page) {
      engine::EngineLog::LogError("the page " + std::string(templatePath) + " could not be made");
      return nullptr;
    }
    made = page;
  }
  // Done for a reused page too, since siblings added after it would otherwise stay in front.
  page->transform()->MoveToLast();
  page->SetShown(true);
  return page;
}

void LogNoComponent(std::string_view templatePath) {
  engine::EngineLog::LogError("the page " + std::string(templatePath) + " lacks its component");
}

void BindHide(engine::Transform* page, std::initializer_list<std::string_view> paths) {
  if (!page) return;
  // The click handlers keep a Ref and test it when clicked, so a handler that outlives the page
  // does nothing.
  engine::Ref<engine::SceneObject> self(page->sceneObject());
  for (std::string_view path : paths) {
    engine::Transform* button = page->Find(path);
    if (!button) continue;
    Extend::Btn(
        button,
        [self] {
          if (engine::SceneObject* go = self.get()) go->SetShown(false);
        },
        true);
  }
}

ItemSlot* SlotIn(engine::Transform* holder, std::string_view name, bool fitHolder) {
  if (!holder) return nullptr;
  // A slot found here is returned as it is: name and fitHolder apply only to a slot made below.
  for (engine::Transform* child : holder->children())
    if (auto* slot = child->sceneObject()->GetComponent<ItemSlot>()) return slot;
  std::shared_ptr<engine::ObjectTemplate> tmpl = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* made = tmpl ? tmpl->Instantiate(holder) : nullptr;
  auto* slot = made ? made->GetComponent<ItemSlot>() : nullptr;
  if (!slot) {
    engine::EngineLog::LogError("no item slot could be made under " + holder->sceneObject()->Path());
    return nullptr;
  }
  made->name = std::string(name);
  if (fitHolder) slot->SetSize();
  return slot;
}

std::string ItemName(int32_t itemId, std::string_view who) {
  if (const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId)) return row->Name;
  engine::EngineLog::LogError(std::string(who) + ": item " + std::to_string(itemId) + " has no row");
  return {};
}

std::optional<std::pair<std::string, std::string>> TwoParts(std::string_view text) {
  const PlanTable::CellReader reader(text);
  // "5#10" gives "5" and "10"; "5" and "5#10#2" both give nothing.
  if (reader.size() != 2) return std::nullopt;
  return std::make_pair(std::string(reader.Part(0)), std::string(reader.Part(1)));
}

void SetShown(engine::Transform* node, bool on) {
  if (node) node->sceneObject()->SetShown(on);
}

void SetText(engine::Text* text, std::string value) {
  if (text) text->text = std::move(value);
}

void SetShown(engine::Transform* parent, std::string_view path, bool on) {
  if (!parent) return;
  SetShown(Utils::Find<engine::Transform>(parent, path), on);
}

void SetText(engine::Transform* parent, std::string_view path, const std::string& text) {
  if (!parent) return;
  engine::Transform* child = Utils::Find<engine::Transform>(parent, path);
  if (!child) return;
  auto* label = child->sceneObject()->GetComponent<engine::Text>();
  if (!label) {
    engine::EngineLog::LogError(child->sceneObject()->Path() + " has no text");
    return;
  }
  label->text = text;
}

std::string Format(std::string pattern, const std::string& value) {
  // The 3 is the length of "{0}". "a{0}b{0}" with "7" becomes "a7b{0}", and a pattern without the
  // mark comes back unchanged.
  const size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

void HideChildren(engine::Transform* node) {
  if (!node) return;
  // The children are hidden, not destroyed, so a later fill can show them again.
  for (engine::Transform* child : node->children()) child->sceneObject()->SetShown(false);
}

}  // namespace SocialPages
