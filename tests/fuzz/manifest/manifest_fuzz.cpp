// The update manifest's reader (a text from the update server, the application or the stored
// preference "Version"): a text is either taken, giving a manifest whose every item keeps the
// rules (a plain package name equal to its key and found under it, a hash of 32 hexadecimal
// digits, a CRC of 32 bits, a size from 0 up) and that reads back the same when written out, or
// refused with a reason.
//
// Input: the text.
#include <string>
#include <vector>

#include "shell/host/asset_bundle_cache.h"
#include "shell/host/hash128.h"
#include "shell/update/update_manifest.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/package/real_packages.h"

namespace {

using ScriptHost::UpdateItem;
using ScriptHost::UpdateManifest;

bool SameItems(const UpdateManifest& a, const UpdateManifest& b) {
  if (a.Version != b.Version || a.Items.size() != b.Items.size()) return false;
  for (size_t i = 0; i < a.Items.size(); ++i) {
    const UpdateItem& x = a.Items[i];
    const UpdateItem& y = b.Items[i];
    if (x.Name != y.Name || x.Hash != y.Hash || x.CRC != y.CRC || x.Size != y.Size) return false;
  }
  return true;
}

void One(const uint8_t* data, size_t size) {
  std::string error;
  const std::optional<UpdateManifest> m = UpdateManifest::FromJson(Fuzz::Text(data, size), &error);
  if (!m) {
    Fuzz::Check(!error.empty(), "a text was refused without a reason");
    // "not JSON: line N: <reason>", the reason in the JSON reader's own phrases.
    if (error.rfind("not JSON: line ", 0) == 0) {
      const size_t colon = error.find(": ", 15);
      Fuzz::Check(colon != std::string::npos && Fuzz::IsJsonReason(std::string_view(error).substr(colon + 2)),
                  "a JSON reason of another form: " + error);
    }
    return;
  }
  for (const UpdateItem& item : m->Items) {
    Fuzz::Check(engine::AssetBundleCache::IsSafeName(item.Name), "an item with an unsafe name was taken");
    Fuzz::Check(m->Find(item.Name) == &item, "an item is not the one found under its name");
    Fuzz::Check(engine::Hash128::Parse(item.Hash).has_value(), "an item with a malformed hash was taken");
    Fuzz::Check(item.GetHash() == *engine::Hash128::Parse(item.Hash), "an item's hash reads as another");
    Fuzz::Check(item.Size >= 0, "an item with a negative size was taken");
  }
  // Written out and read again, the same manifest, written the same way.
  const std::string text = m->ToJson();
  const std::optional<UpdateManifest> again = UpdateManifest::FromJson(text, &error);
  Fuzz::Check(again.has_value(), "a written-out manifest was refused: " + error);
  Fuzz::Check(SameItems(*m, *again), "a manifest changed across a round trip");
  Fuzz::Check(again->ToJson() == text, "a manifest is written another way after a round trip");
}

// The manifest of the built-in packages as the build writes it, and small variations.
std::vector<Fuzz::Input> Seeds() {
  UpdateManifest m;
  m.Version = 1;
  for (const auto& [name, bytes] : FuzzAssets::RealPackageFiles())
    m.Items.push_back({name, engine::Hash128::Of(bytes).ToString(), engine::Crc32Of(bytes), static_cast<int64_t>(bytes.size())});
  std::vector<Fuzz::Input> seeds = {Fuzz::Bytes(m.ToJson())};
  m.Version = -2147483647 - 1;
  m.Items.resize(1);
  m.Items[0].CRC = 4294967295u;
  m.Items[0].Size = 0;
  seeds.push_back(Fuzz::Bytes(m.ToJson()));
  seeds.push_back(Fuzz::Bytes(R"({"Items": {}, "Version": 3, "Extra": [1, {"a": null}]})"));
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"\"Version\"", "\"Items\"", "\"Name\"", "\"Hash\"", "\"CRC\"", "\"Size\"", "\"..\"", "\"a/b\"", "\"a\\\\b\"",
          "4294967296", "2147483648", "-2147483649", "9223372036854775807", "-1", "1.5", "1e3", "\"0123456789abcdef0123456789ABCDEF\"",
          "{", "}", "[", "]", ":", ",", "null", "\"\\u0000\""};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"manifest", 0, nullptr, One, Seeds, Tokens};
  return target;
}
