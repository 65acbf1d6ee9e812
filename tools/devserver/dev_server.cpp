/*
 * Brings up the login, game and chat desks and the update HTTP server, and takes them down again.
 * DevServer holds one Core for a run; Core::Start checks the options, loads accounts and roles,
 * builds the world, wires the handlers and only then opens ports. Requests and closed connections
 * reach a desk's peer and are posted to loop, where Dispatch picks the handler by message id and
 * the timers work on the same sessions. The port getters and ClientSettings give real ports only
 * between a successful Start and Stop.
 */
#include "tools/devserver/dev_server.h"

#include <sys/stat.h>

#include <ctime>
#include <exception>

#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "protocol/common/common_protocol.h"
#include "shell/host/asset.h"
#include "shell/host/asset_package.h"
#include "tools/devserver/data_files.h"
#include "tools/devserver/server_core.h"

namespace devserver {

// Loads the bundles in turn until one yields the asset as a tile map; nothing when the folder is
// missing or no bundle has it. For a tmap of town1 the asset looked for is worldMap_p/map/town1.
std::optional<FieldGrid> FindGrid(const std::filesystem::path& assetFolder, const std::string& tmap) {
  const std::string asset = "worldMap_p/map/" + tmap;
  std::error_code ec;
  const auto folder = assetFolder / "AssetBundles";
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().filename() == "AssetBundles") continue;
    auto bundle = engine::AssetPackage::LoadFile(entry.path());
    if (!bundle || !bundle->Contains(asset)) continue;
    if (auto map = bundle->LoadAsset<engine::TileMapDataAsset>(asset))
      return FieldGrid::FromTileMap(map->data);
  }
  return std::nullopt;
}

DevServer::Core::Core(const DevServerOptions& o) : options(o), accounts(o.dataFolder / "accounts.json") {
  servers = {{"1", "龙城一区", 1, 3, false}, {"2", "龙城二区", 2, 0, true}};
}

int64_t DevServer::Core::Now() const {
  return options.clock ? options.clock() : static_cast<int64_t>(std::time(nullptr));
}

void DevServer::Core::Log(const std::string& line) const { engine::EngineLog::Log("devserver: " + line); }

const GameServerEntry* DevServer::Core::FindServer(const std::string& uid) const {
  for (const auto& s : servers) {
    if (s.uid == uid) return &s;
  }
  return nullptr;
}

void DevServer::Core::SaveRole(StoredRole& role) { roles->Save(role); }

void DevServer::Core::Error(Desk& desk, int connection, int32_t msgId, int32_t level, std::string_view info) {
  CommonProtocol::ErrorCode e;
  // The message goes out under the error id, so RpcCode is what ties it to the request that
  // failed.
  e.RpcCode = msgId;
  e.Code = 1;
  e.Info = std::string(info);
  e.Level = level;
  Send(desk, connection, static_cast<int32_t>(CommonProtocol::MsgIdCommonProtocol::MsgIdErrorInfo), e);
}

void DevServer::Core::Dispatch(Desk& desk, const peer::Request& r) {
  // Comes before the lookup, so that no handler is given a request that could not be deciphered or
  // decoded.
  if (r.decipherFailed || !r.decodeError.empty()) {
    Error(desk, r.connection, r.msgId, 1, "请求无法解析");
    return;
  }
  auto it = desk.handlers.find(r.msgId);
  if (it == desk.handlers.end()) {
    Error(desk, r.connection, r.msgId, 1, "功能暂未开放");
    return;
  }
  it->second(r.connection, r);
}

void DevServer::Core::Open(Desk& desk, uint16_t port) {
  peer::PeerOptions po;
  po.key = options.key;
  po.iv = options.iv;
  po.port = port;
  po.host = options.host;
  po.keepRecords = false;
  desk.peer = std::make_unique<peer::ScriptedPeer>(po);
  desk.records = std::make_unique<peer::RecordPeer>(*desk.peer, desk.kind);
  Desk* d = &desk;
  // The request is copied into the task, as the reference need not outlive this callback; d points
  // to a desk that Core itself holds.
  desk.peer->SetFallback([this, d](peer::ScriptedPeer&, const peer::Request& r) {
    loop.Post([this, d, r] { Dispatch(*d, r); });
  });
  desk.peer->OnClose([this, d](peer::ScriptedPeer&, int connection) {
    loop.Post([this, d, connection] {
      if (d == &login) LoginClosed(connection);
      if (d == &game) GameClosed(connection);
      if (d == &chat) ChatClosed(connection);
    });
  });
}

bool DevServer::Core::Start(std::string& error) {
  if (options.key.size() != 8 || options.iv.size() != 8) {
    error = "the cipher key and IV must be 8 characters each";
    return false;
  }
  if (options.dataFolder.empty()) {
    error = "no data folder";
    return false;
  }
  std::error_code ec;
  // A wrong asset path is refused here, before Start makes the data folder.
  if (!std::filesystem::is_regular_file(options.assetFolder / "UpdateManifest.txt", ec)) {
    error =
        (options.assetFolder / "UpdateManifest.txt").string() + ": no such file (the built builtin_assets?)";
    return false;
  }
  std::filesystem::create_directories(options.dataFolder, ec);
  // This check decides, not the error code of the line above, so a folder that was already there
  // passes.
  if (!std::filesystem::is_directory(options.dataFolder, ec)) {
    error = options.dataFolder.string() + ": cannot be made";
    return false;
  }
  ::chmod(options.dataFolder.c_str(), 0700);
  if (!accounts.Load(error)) return false;
  std::vector<std::string> uids;
  for (const auto& s : servers) uids.push_back(s.uid);
  roles = std::make_unique<RoleStore>(options.dataFolder / "roles", uids, options.roleFileWrite);
  if (!roles->Load(error)) return false;
  if (!world.Build(error) || !world.Check(options.newRole, error)) return false;
  startGrid = FindGrid(options.assetFolder, world.startMap().Tmap);
  // The start map may have no tile map in the bundles; past this line startGrid is set either way.
  if (!startGrid) startGrid = FieldGrid::Open(24, 18);

  // Handlers are registered before a port opens, so that the first request already finds its own.
  // The loop is started before the ports too, because the peers' callbacks post to it.
  WireLogin();
  WireGame();
  WireAccount();
  WireItems();
  WireActivities();
  WireGuild();
  WireHeroes();
  WireFeats();
  WireCrafts();
  WireMarket();
  WireMining();
  WireLuckyBox();
  WireFurnace();
  WireChat();
  loop.Start();
  try {
    Open(login, options.loginPort);
    Open(game, options.gamePort);
    Open(chat, options.chatPort);
  } catch (const std::exception& e) {
    error = "cannot listen on " + options.host + ": " + e.what();
    // Stop copes with a start that got only halfway: a desk not yet opened has a null peer, and
    // http may still be null. The returns further up need no Stop, as the loop was not started
    // yet.
    Stop();
    return false;
  }
  http = std::make_unique<UpdateHttpServer>(options.assetFolder, options.failManifest);
  if (!http->Start(options.host, options.httpPort, error)) {
    Stop();
    return false;
  }
  loop.Call([this] {
    SeedChat();
    // Chat lines come at least 100 ms apart: an option of 20 becomes 100, while 5000 stays 5000.
    chatTimer = loop.Every(std::chrono::milliseconds(std::max(100, options.chatLineMs)),
                           [this] { CannedChatLine(); });
    // Roles in play are written now and then, so that a crash loses little.
    minuteTimer = loop.Every(std::chrono::minutes(1), [this] { MinuteTick(); });
    saveTimer = loop.Every(std::chrono::seconds(30), [this] {
      // Runs on the loop, where closed connections are handled too; a session that has no role yet
      // is passed over.
      for (auto& [connection, s] : gameSessions) {
        if (s.role) SaveRole(*s.role);
      }
    });
  });
  started = true;
  Log("listening: login " + std::to_string(login.peer->port()) + ", game " +
      std::to_string(game.peer->port()) + ", chat " + std::to_string(chat.peer->port()) + ", update " +
      std::to_string(http->port()));
  return true;
}

void DevServer::Core::Stop() {
  // Sessions end on the loop while it still runs, and ahead of the flush below, so that roles
  // saved on the way out are covered by it.
  loop.Call([this] {
    for (auto& [connection, s] : gameSessions) EndGameSession(connection, s);
    gameSessions.clear();
  });
  // The loop stops before the desks lose their peers, because its tasks answer through them.
  loop.Stop();
  if (roles) roles->Flush();  // the roles saved last are on disk when Stop returns
  if (http) http->Stop();
  for (Desk* d : {&login, &game, &chat}) {
    // The records object was built on the peer, so it has to go first.
    d->records.reset();
    d->peer.reset();
  }
  started = false;
}

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {}

DevServer::~DevServer() { Stop(); }

bool DevServer::Start(std::string& error) {
  if (core_) {
    error = "already started";
    return false;
  }
  core_ = std::make_unique<Core>(options_);
  if (!core_->Start(error)) {
    // Dropping the failed core lets Start be called again; after a success a second Start is
    // refused until Stop.
    core_.reset();
    return false;
  }
  return true;
}

void DevServer::Stop() {
  // A second call does nothing, as when the destructor follows an explicit Stop.
  if (!core_) return;
  core_->Stop();
  core_.reset();
}

// The port comes from the peer and not from the options, so an option of 0 shows the port that was
// picked; 0 when there is no peer.
uint16_t DevServer::loginPort() const { return core_ && core_->login.peer ? core_->login.peer->port() : 0; }
uint16_t DevServer::gamePort() const { return core_ && core_->game.peer ? core_->game.peer->port() : 0; }
uint16_t DevServer::chatPort() const { return core_ && core_->chat.peer ? core_->chat.peer->port() : 0; }
uint16_t DevServer::httpPort() const { return core_ && core_->http ? core_->http->port() : 0; }

std::string DevServer::updateServerBase() const {
  return "http://" + options_.host + ":" + std::to_string(httpPort()) + kUpdatePath;
}

// To be called after a successful Start, since the ports, also the one inside updateServerBase,
// read 0 before it.
nlohmann::ordered_json DevServer::ClientSettings() const {
  nlohmann::ordered_json j;
  j["loginHost"] = options_.host;
  j["loginPort"] = loginPort();
  j["updateServerBase"] = updateServerBase();
  j["cipherKey"] = options_.key;
  j["cipherIV"] = options_.iv;
  std::error_code ec;
  // Made absolute so that the client may run from another folder: ./assets/../built seen from /srv
  // becomes /srv/built.
  j["assetFolder"] = std::filesystem::absolute(options_.assetFolder, ec).lexically_normal().string();
  if (!options_.clientDataFolder.empty()) {
    j["dataFolder"] = std::filesystem::absolute(options_.clientDataFolder, ec).lexically_normal().string();
  }
  return j;
}

bool DevServer::WriteSettings(const std::filesystem::path& file, std::string& error) const {
  // The settings contain the cipher key and IV; the default permissions of WriteFileAtomic give
  // the new file to its owner alone.
  return WriteFileAtomic(file, ClientSettings().dump(2) + "\n", &error);
}

}  // namespace devserver
