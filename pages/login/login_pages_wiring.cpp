/*
 * Registers the three components of the login and role pages and installs the factory that makes
 * the login page from its template under a given parent.
 */
#include "pages/login/login_pages_wiring.h"

#include "engine/core/engine_log.h"
#include "engine/core/object_template.h"
#include "pages/login/create_role.h"
#include "pages/login/login.h"
#include "pages/login/server_info.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_doors.h"

void WireLoginPages() {
  engine::RegisterComponent<Login>("Login");
  engine::RegisterComponent<ServerInfo>("ServerInfo");
  engine::RegisterComponent<CreateRole>("CreateRole");
  UIDoors::createLoginPage.Set([](engine::Transform* parent) {
    std::shared_ptr<engine::ObjectTemplate> prefab = ScriptHost::ResourcesLoader::LoadPrefab("login/login");
    // A template that did not load and one that could not be instantiated both leave page null, so
    // one check reports either.
    engine::SceneObject* page = prefab ? prefab->Instantiate(parent) : nullptr;
    if (!page) engine::EngineLog::LogError("the login page \"login/login\" could not be made");
  });
}
