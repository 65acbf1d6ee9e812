// The update server serves the built manifest and packages under the platform folder.
#include <httplib.h>

#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/data_files.h"
#include "tools/devserver/update_http_server.h"

namespace devserver_test {
namespace {

class UpdateServerTest : public DevServerTest {};

TEST_F(UpdateServerTest, ServesTheManifestAndThePackagesOfTheBuild) {
  StartServer();
  const std::string base = server->updateServerBase();
  // The requests below spell this prefix out by hand, so the test stops here if the server
  // announces another one.
  ASSERT_EQ(base, "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/download/quorin");
  httplib::Client http("127.0.0.1", server->httpPort());

  auto manifest = http.Get("/download/quorin/Android/UpdateManifest.txt");
  // The result is empty when no response came at all, so this must hold before manifest is
  // dereferenced.
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->status, 200);
  EXPECT_EQ(manifest->body, *devserver::ReadWholeFile(BuiltAssets() + "/UpdateManifest.txt", nullptr));

  auto package = http.Get("/download/quorin/Android/AssetBundles/prefab_p");
  ASSERT_TRUE(package);
  EXPECT_EQ(package->status, 200);
  EXPECT_EQ(package->body, *devserver::ReadWholeFile(BuiltAssets() + "/AssetBundles/prefab_p", nullptr));

  // The size probe of the package requests.
  auto head = http.Head("/download/quorin/Android/AssetBundles/prefab_p");
  ASSERT_TRUE(head);
  // A HEAD answer has no body; its length is checked against the body the GET brought.
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(package->body.size()));

  // A client configured with the bare host and port finds the same files.
  auto bare = http.Get("/Android/AssetBundles/prefab_p");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->body, package->body);
}

// A server told to refuse the first manifest requests answers them 503, and then serves it.
TEST_F(UpdateServerTest, RefusesTheFirstManifestRequestsItIsToldTo) {
  options.failManifest = 2;
  StartServer();
  httplib::Client http("127.0.0.1", server->httpPort());
  // With failManifest at 2, requests one and two get 503 and the third gets 200. The fourth shows
  // that the refusals do not start again.
  for (int status : {503, 503, 200, 200}) {
    auto manifest = http.Get("/download/quorin/Android/UpdateManifest.txt");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, status);
  }
  auto package = http.Get("/download/quorin/Android/AssetBundles/prefab_p");
  ASSERT_TRUE(package);
  EXPECT_EQ(package->status, 200) << "packages are not refused";
}

TEST_F(UpdateServerTest, NamesThatLeaveThePackageFolderOrAreMissingAre404) {
  StartServer();
  httplib::Client http("127.0.0.1", server->httpPort());
  // "..%2FUpdateManifest.txt" decodes to "../UpdateManifest.txt", a file that exists, so its 404
  // cannot be put down to a missing file.
  for (const char* path :
       {"/download/quorin/Android/AssetBundles/..", "/download/quorin/Android/AssetBundles/%2E%2E",
        "/download/quorin/Android/AssetBundles/..%2FUpdateManifest.txt",
        "/download/quorin/Android/AssetBundles/no_such_p", "/download/quorin/Android/../x"}) {
    auto res = http.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
  EXPECT_FALSE(devserver::UpdateHttpServer::SafePackageName("a/b"));
  EXPECT_FALSE(devserver::UpdateHttpServer::SafePackageName("a\\b"));
  EXPECT_TRUE(devserver::UpdateHttpServer::SafePackageName("scripts_p"));
}

}  // namespace
}  // namespace devserver_test
