/*
 * Runs the packer executable as a child process on a small source tree and reads the result back
 * through the engine's own package loader. A test writes asset files and a packages.json list
 * under src, packs into out, and judges by the exit status, the update manifest and the files in
 * AssetBundles. Both folders lie in the fixture's data folder. The tests never clear out between
 * two packs, so a later pack works on top of the earlier output.
 */
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/shell/shell_fixture.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class Packer : public ShellTest {
 protected:
  // Both paths read h, a member of the base class, which is constructed before these initializers
  // run.
  fs::path src = h.dataFolder() / "src";
  fs::path out = h.dataFolder() / "out";

  void File(const std::string& rel, const std::string& text) {
    // An output stream creates a file but no folders, so they are made first.
    fs::create_directories((src / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is written before Pack
    // starts the other process.
    std::ofstream(src / rel) << text;
  }
  // Returns the raw status of std::system, so callers only compare it with 0. The extra text goes
  // to the shell unquoted and may hold several words; values in it that need quotes bring their
  // own.
  int Pack(const std::string& extra = "") {
    std::string cmd = std::string(QUORIN_PACKER) + " '" + src.string() + "' '" + out.string() + "' " + extra + " 2>/dev/null";
    return std::system(cmd.c_str());
  }
  void Packages(const std::string& list) { File("packages.json", R"({"Version": 3, "Packages": )" + list + "}"); }
};

TEST_F(Packer, PacksFoldersInListedOrderWithDependencies) {
  Packages(R"([{"Name": "b_p", "Dependencies": ["a_p"]}, {"Name": "a_p"}])");
  File("a_p/icons/1.sprite", SpriteJson(4, 4));
  File("a_p/喝药.audio", R"({"length": 1})");
  File("b_p/ui.prefab", R"({"name": "ui"})");
  File("b_p/map/town.tilemap", R"({"origin": [0, 0], "ground": [[0, 0]], "block": []})");
  File("b_p/notes.txt", "n");
  ASSERT_EQ(Pack(), 0);
  std::ifstream in(out / "UpdateManifest.txt");
  // The ordered JSON type keeps the keys as written; the plain one sorts them and would report a_p
  // before b_p whatever the packer did.
  auto manifest = nlohmann::ordered_json::parse(in);
  EXPECT_EQ(manifest["Version"], 3);
  std::vector<std::string> order;
  for (const auto& [name, item] : manifest["Items"].items()) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"b_p", "a_p"}));
  auto b = engine::AssetPackage::LoadFile(out / "AssetBundles" / "b_p");
  ASSERT_TRUE(b);
  // Assets are named by path without extension and come sorted, unlike the packages, which keep
  // the order of the list.
  EXPECT_EQ(b->AssetNames(), (std::vector<std::string>{"b_p/map/town", "b_p/notes", "b_p/ui"}));
  auto a = engine::AssetPackage::LoadFile(out / "AssetBundles" / "a_p");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->LoadAsset<engine::SoundClipAsset>("a_p/喝药"));
  auto deps = engine::AssetPackage::LoadFile(out / "AssetBundles" / "AssetBundles");
  ASSERT_TRUE(deps);
  EXPECT_EQ(deps->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest")->GetAllDependencies("b_p"),
            std::vector<std::string>{"a_p"});

  // A file of the build joins a listed package, which then needs no source folder.
  std::ofstream(h.dataFolder() / "module.so") << "module bytes";
  Packages(R"([{"Name": "scripts_p"}, {"Name": "b_p", "Dependencies": ["a_p"]}, {"Name": "a_p"}])");
  ASSERT_EQ(Pack("--add 'scripts_p/scripts=" + (h.dataFolder() / "module.so").string() + "'"), 0);
  auto scripts = engine::AssetPackage::LoadFile(out / "AssetBundles" / "scripts_p");
  ASSERT_TRUE(scripts);
  EXPECT_EQ(scripts->LoadAsset<engine::TextAsset>("scripts_p/scripts")->bytes, "module bytes");
  EXPECT_NE(Pack("--add 'other_p/x=" + (h.dataFolder() / "module.so").string() + "'"), 0) << "unlisted package";
  EXPECT_NE(Pack("--add 'scripts_p/scripts=" + (h.dataFolder() / "none").string() + "'"), 0) << "missing file";

  // A package dropped from the list leaves the output.
  Packages(R"([{"Name": "a_p"}])");
  // The folder has to go along with its list entry, because a source folder that is not listed
  // makes the packer fail.
  fs::remove_all(src / "b_p");
  ASSERT_EQ(Pack(), 0);
  EXPECT_FALSE(fs::exists(out / "AssetBundles" / "b_p"));
}

TEST_F(Packer, RefusesSourcesItCannotPackFaithfully) {
  const struct {
    const char* what;
    const char* list;
    const char* file;
    const char* text;
  } cases[] = {
      {"unknown extension", R"([{"Name": "a_p"}])", "a_p/x.png", "?"},
      {"folder not listed", R"([{"Name": "a_p"}])", "c_p/x.txt", "x"},
      {"listed folder missing", R"([{"Name": "a_p"}, {"Name": "z_p"}])", "a_p/x.txt", "x"},
      {"unlisted dependency", R"([{"Name": "a_p", "Dependencies": ["q_p"]}])", "a_p/x.txt", "x"},
      {"path in a name", R"([{"Name": "../a_p"}])", "a_p/x.txt", "x"},
      {"upper-case name", R"([{"Name": "A_p"}])", "A_p/x.txt", "x"},
      {"bad JSON asset", R"([{"Name": "a_p"}])", "a_p/x.sprite", "{size"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty source tree, so a file left by the case before cannot cause
    // the refusal.
    fs::remove_all(src);
    File("a_p/ok.txt", "ok");
    Packages(c.list);
    File(c.file, c.text);
    EXPECT_NE(Pack(), 0) << c.what;
  }
}

}  // namespace
