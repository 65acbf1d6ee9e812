/*
 * Opens a zip package held in memory, checks it against the format's limits and turns its entries
 * into assets on demand. Loading runs in a fixed order: end records, libzip's open, the index
 * entry, then the declared sizes of each listed entry; the first failure ends it with a reason and
 * no package. Later a lookup goes from a normalised key through byKey_ to a position in entries_,
 * where the entry is inflated and parsed at its first request and the result, or the failure, is
 * kept. The refusal listener is one variable shared by every package in the process.
 */
#include "shell/host/asset_package.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>

#include "engine/core/engine_log.h"
#include "engine/core/json_text.h"
#include "foundation/host/process_state.h"
#include "shell/host/asset_bundle_format.h"

namespace engine {

namespace {

// The part after the last slash of either direction: "prefab_p/hotupdate" gives "hotupdate", and a
// path without a slash comes back whole.
std::string ShortName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The entry counts that every end record near the file's end claims, checked before libzip
// reads the central directory: it sets memory aside for every entry a record claims. Every
// candidate that libzip might take is checked (a signature whose directory would lie before
// it), and a zip64 record, which the writer never makes, is refused.
bool CheckEndRecords(std::string_view bytes, std::string* error) {
  constexpr size_t kRecord = 22;         // the end record without its comment
  constexpr size_t kLocator = 20;        // the zip64 locator just before it
  constexpr size_t kMaxComment = 65535;
  // Zip fields are little-endian. The reads below go no further than at + 19, which lies inside
  // the 22-byte record because at is at most last.
  auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Must come before last is computed: the unsigned subtraction would wrap for a shorter file.
  if (bytes.size() < kRecord) return true;  // libzip refuses it
  const size_t last = bytes.size() - kRecord;
  // The record is followed by a comment of at most 65535 bytes, which bounds how far back it can
  // start. A file of 100000 bytes gives last = 99978 and first = 34443.
  const size_t first = last > kMaxComment ? last - kMaxComment : 0;
  // Starting one past last and decrementing inside the test visits both last and first, and still
  // ends when first is 0, where a plain at >= first on an unsigned value would not.
  for (size_t at = last + 1; at-- > first;) {
    if (bytes.compare(at, 4, std::string_view("PK\x05\x06", 4)) != 0) continue;
    if (at >= kLocator && bytes.compare(at - kLocator, 4, std::string_view("PK\x06\x07", 4)) == 0) {
      *error = "not a package: zip64 archives are not read";
      return false;
    }
    // Offset 16 holds the directory's start and offset 12 its size. They are added in 64 bits,
    // since two large 32-bit values could wrap to a small sum and look like a directory that fits.
    if (static_cast<uint64_t>(u32(at + 16)) + u32(at + 12) > at) continue;  // not a directory libzip takes
    // The record carries two counts, the entries on this disk and the entries in total; the larger
    // one is held to the limit, so it does not matter which of them the reader goes by.
    if (std::max(u16(at + 8), u16(at + 10)) > AssetBundleFormat::kMaxEntries) {
      *error = "package holds more than " + std::to_string(AssetBundleFormat::kMaxEntries) + " entries";
      return false;
    }
  }
  return true;
}

}  // namespace

// The package's open archive over the file's bytes, which it owns.
class AssetPackage::Archive {
 public:
  explicit Archive(std::string bytes) : bytes_(std::move(bytes)) {}
  ~Archive() {
    // Closes without writing anything back and releases the source too. It runs before bytes_ is
    // destroyed, which the source still points into.
    if (archive_) zip_discard(archive_);
  }

  bool Open(std::string* error) {
    if (!CheckEndRecords(bytes_, error)) return false;
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 leaves ownership of the buffer with bytes_. libzip reads straight from it, so the
    // string must not be changed or moved while the archive is open.
    zip_source_t* src = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &zerr);
    if (src) {
      archive_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
      // A successful open takes over the source; after a failed one it is still ours to free.
      if (!archive_) zip_source_free(src);
    }
    // The text belongs to zerr, so it is copied into *error before zip_error_fini releases it.
    if (!archive_) *error = std::string("not a package: ") + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return archive_ != nullptr;
  }

  uint64_t fileBytes() const { return bytes_.size(); }
  zip_int64_t entryCount() const { return zip_get_num_entries(archive_, 0); }

  // Checks what the entry declares, without expanding it: its compression, and an expanded
  // size that its compressed bytes can hold at the format's ratio and that stays within `most`.
  // The entry's index and expanded size, or false with the reason.
  bool Check(const std::string& name, uint64_t most, uint64_t* index, uint64_t* size, std::string* error) const {
    // The name must match the entry exactly, case included; the looser matching of LookupKey
    // applies only to lookups in a loaded package.
    const zip_int64_t at = zip_name_locate(archive_, name.c_str(), 0);
    zip_stat_t st;
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    // The order matters: a negative position must not reach the cast, and st is filled only when
    // zip_stat_index succeeds. The mask then makes sure that the three fields used below were
    // really set.
    if (at < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(at), 0, &st) != 0 ||
        (st.valid & kNeeded) != kNeeded) {
      *error = "missing entry " + name;
      return false;
    }
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
      *error = "entry " + name + " uses an unsupported compression";
      return false;
    }
    const bool stored = st.comp_method == ZIP_CM_STORE;
    // The compressed size is held to the file's size first, so the multiplication below works on a
    // bounded number and not on whatever the entry declares. A stored entry gets no ratio: it
    // cannot expand beyond its compressed size.
    if (st.comp_size > bytes_.size() ||
        st.size > (stored ? st.comp_size
                          : st.comp_size * AssetBundleFormat::kMaxExpansionRatio +
                                AssetBundleFormat::kExpansionSlackBytes)) {
      *error = "entry " + name + " declares more bytes than the package holds";
      return false;
    }
    if (st.size > most) {
      *error = "entry " + name + " too large";
      return false;
    }
    *index = static_cast<uint64_t>(at);
    *size = st.size;
    return true;
  }

  // The whole entry, checked against its declared size and CRC; nullopt with the reason. The
  // declared size, checked when the package was loaded, is set aside at once (its pages are
  // only used as bytes come out); the entry is inflated in bounded steps and never past it.
  std::optional<std::string> Read(const std::string& name, uint64_t index, uint64_t size, std::string* error) const {
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) {
      *error = "cannot open entry " + name + ": " + zip_strerror(archive_);
      return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(size));
    char step[kReadStep];
    bool ok = true;
    // One byte more than declared is asked for: finding it means the entry lied about its size,
    // and the read past the end checks the entry's CRC.
    while (ok) {
      // Cannot wrap, because a read of more than left bytes fails before it is appended. With size
      // 100000 the steps ask for 65536, then 34465 and get 34464, then ask for 1 and get 0, which
      // ends the loop.
      const uint64_t left = size - data.size();
      const zip_int64_t n = zip_fread(file, step, std::min<uint64_t>(left + 1, kReadStep));
      if (n < 0 || static_cast<uint64_t>(n) > left) ok = false;
      else if (n == 0) break;
      else data.append(step, static_cast<size_t>(n));
    }
    // The loop also ends cleanly when the data runs out early, so a short entry is caught here.
    if (ok && data.size() != size) ok = false;
    // Runs after a failed read as well, since the handle has to be closed either way; an error
    // reported only at closing also counts as damage.
    if (zip_fclose(file) != 0) ok = false;
    if (!ok) {
      *error = "damaged entry " + name;
      return std::nullopt;
    }
    return data;
  }

 private:
  static constexpr size_t kReadStep = 64 * 1024;
  std::string bytes_;
  zip_t* archive_ = nullptr;
};

namespace {

// A number that a float holds: JSON numbers beyond it would turn into infinities.
bool IsFloat(const nlohmann::json& j) {
  // Compared as a double, before any narrowing: 1e38 passes, while 1e39 is refused because a float
  // ends near 3.4e38.
  return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Takes exactly two non-negative numbers, such as [64, 32]. *out may already be written when a
// negative value makes this return false, so callers use it only on true.
bool ReadSize(const nlohmann::json& j, Vector2* out) {
  if (!j.is_array() || j.size() != 2 || !IsFloat(j[0]) || !IsFloat(j[1])) return false;
  *out = Vector2(j[0].get<float>(), j[1].get<float>());
  return out->x >= 0 && out->y >= 0;
}

// The asset of one entry; null with the reason.
AssetPtr ParseAsset(const std::string& fullName, AssetKind kind, std::string data, std::string* error) {
  const std::string name = ShortName(fullName);
  // These two kinds take the bytes as they are, without any parsing. This is the one branch that
  // moves data away; the later ones still need it.
  if (kind == AssetKind::Text || kind == AssetKind::Bytes) return std::make_shared<TextAsset>(name, std::move(data));
  if (kind == AssetKind::Template) {
    auto tmpl = ObjectTemplate::Parse(name, data, error);
    if (!tmpl) return nullptr;
    return std::make_shared<TemplateAsset>(name, std::move(tmpl));
  }
  nlohmann::json j;
  std::string why;
  // The remaining kinds are all JSON objects, so syntax and outer shape are checked once here.
  // TileMap and Manifest then parse the same text again in their own way.
  if (!ParseJsonText(data, j, why)) {
    *error = fullName + ": " + why;
    return nullptr;
  }
  if (!j.is_object()) {
    *error = fullName + ": not a JSON object";
    return nullptr;
  }
  // Returns a null pointer so that each case can set the reason and leave in one statement.
  auto bad = [&](const char* what) {
    *error = fullName + ": " + what;
    return nullptr;
  };
  switch (kind) {
    case AssetKind::Sprite: {
      Vector2 size;
      // A missing "size" becomes a null value, which ReadSize refuses like any other wrong type.
      if (!ReadSize(j.value("size", nlohmann::json()), &size)) return bad("bad sprite size");
      return std::make_shared<SpriteAsset>(name, Sprite::Make(fullName, size));
    }
    case AssetKind::Atlas: {
      const auto& list = j.value("sprites", nlohmann::json());
      if (!list.is_array()) return bad("atlas without a sprite list");
      std::vector<std::shared_ptr<SpriteAsset>> sprites;
      for (const auto& s : list) {
        Vector2 size;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !ReadSize(s.value("size", nlohmann::json()), &size))
          return bad("bad atlas sprite");
        std::string entry = s["name"].get<std::string>();
        // A sprite in an atlas keeps its listed name unshortened, and Sprite::Make is also given
        // the atlas's full path.
        sprites.push_back(std::make_shared<SpriteAsset>(entry, Sprite::Make(entry, size, fullName)));
      }
      return std::make_shared<SpriteSheet>(name, std::move(sprites));
    }
    case AssetKind::Audio: {
      if (!j.contains("length") || !IsFloat(j["length"]) || j["length"].get<double>() < 0)
        return bad("bad audio length");
      return std::make_shared<SoundClipAsset>(name, SoundClip::Make(name, j["length"].get<float>()));
    }
    case AssetKind::TileMap: {
      auto map = TileMapAsset::Parse(fullName, data, error);
      if (!map) return nullptr;
      return std::make_shared<TileMapDataAsset>(name, std::move(*map));
    }
    case AssetKind::Manifest: {
      // Read again keeping the members' order: it is the packages' order.
      nlohmann::ordered_json m;
      if (!ParseJsonText(data, m, why)) return bad("not JSON");
      const auto& all = m.value("AssetBundles", nlohmann::ordered_json());
      if (!all.is_object()) return bad("manifest without AssetBundles");
      std::vector<std::pair<std::string, std::vector<std::string>>> deps;
      for (const auto& [package, info] : all.items()) {
        std::vector<std::string> list;
        // A package object without "Dependencies" gets an empty list, while a value that is not an
        // object becomes null and is refused below. So {"a": {"Dependencies": ["b"]}, "c": {}}
        // gives a with [b] and c with [].
        const auto& d = info.is_object() ? info.value("Dependencies", nlohmann::ordered_json::array()) : nlohmann::ordered_json();
        if (!d.is_array()) return bad("bad manifest dependencies");
        for (const auto& n : d) {
          if (!n.is_string()) return bad("bad manifest dependencies");
          list.push_back(n.get<std::string>());
        }
        deps.emplace_back(package, std::move(list));
      }
      return std::make_shared<AssetBundleManifest>(name, std::move(deps));
    }
    default:
      return bad("unknown kind");
  }
}

}  // namespace

namespace {
AssetPackage::RefusalListener refusalListener;
// Put back to its starting value for every test (ProcessState::Reset).
const ProcessState::Kept<AssetPackage::RefusalListener> keptListener{refusalListener};
}  // namespace

// Defined here because destroying the unique_ptr to Archive needs the complete class, which the
// header only declares.
AssetPackage::~AssetPackage() = default;

void AssetPackage::SetRefusalListener(RefusalListener listener) { refusalListener = std::move(listener); }

std::shared_ptr<AssetPackage> AssetPackage::LoadFromBytes(std::string bytes, std::string* error) {
  std::string ignored;
  // Lets every step below write a reason without testing the pointer.
  if (!error) error = &ignored;
  if (bytes.size() > AssetBundleFormat::kMaxPackageBytes) {
    *error = "package too large: " + std::to_string(bytes.size()) + " bytes";
    return nullptr;
  }
  auto archive = std::make_unique<Archive>(std::move(bytes));
  if (!archive->Open(error)) return nullptr;
  if (archive->entryCount() > static_cast<zip_int64_t>(AssetBundleFormat::kMaxEntries)) {
    *error = "package holds more than " + std::to_string(AssetBundleFormat::kMaxEntries) + " entries";
    return nullptr;
  }
  const std::string indexName(AssetBundleFormat::kIndexEntry);
  uint64_t indexAt = 0, indexSize = 0;
  std::optional<std::string> indexText;
  // Check and Read each set the reason when they fail, so one test of indexText covers both.
  if (archive->Check(indexName, AssetBundleFormat::kMaxEntryBytes, &indexAt, &indexSize, error))
    indexText = archive->Read(indexName, indexAt, indexSize, error);
  if (!indexText) return nullptr;
  nlohmann::json index;
  std::string why;
  if (!ParseJsonText(*indexText, index, why)) {
    *error = "bad package index: " + why;
    return nullptr;
  }
  // Each test guards the ones after it: a member is looked up only after contains, and converted
  // only after its type is known, since get on a wrong type would throw.
  if (!index.is_object() || !index.contains("format") ||
      !index["format"].is_number_integer() || index["format"].get<int64_t>() != AssetBundleFormat::kVersion ||
      !index.contains("name") || !index["name"].is_string() || index["name"].get<std::string>().empty() ||
      !index.contains("assets") || !index["assets"].is_array()) {
    *error = "bad package index";
    return nullptr;
  }
  const auto& list = index["assets"];
  // The index and one entry per asset: a longer list than that is refused before anything
  // is read.
  if (static_cast<zip_int64_t>(list.size()) + 1 > archive->entryCount()) {
    *error = "package index lists more assets than the package holds";
    return nullptr;
  }
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<AssetPackage> bundle(new AssetPackage());
  bundle->name_ = index["name"].get<std::string>();
  // A second, per-package limit: it depends on the name, which is known only once the index has
  // been read. The check at the top could use only the general maximum.
  if (archive->fileBytes() > AssetBundleFormat::MaxPackageBytes(bundle->name_, false)) {
    *error = bundle->name_ + ": package too large: " + std::to_string(archive->fileBytes()) + " bytes";
    return nullptr;
  }
  const uint64_t packageMost = AssetBundleFormat::MaxPackageBytes(bundle->name_, true);
  // The index's own expanded size counts towards the package's total.
  uint64_t total = indexSize;
  for (const auto& item : list) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("kind") ||
        !item["kind"].is_string()) {
      *error = bundle->name_ + ": bad index entry";
      return nullptr;
    }
    std::string name = item["name"].get<std::string>();
    auto kind = AssetBundleFormat::KindFromName(item["kind"].get<std::string>());
    if (!kind) {
      *error = bundle->name_ + ": " + name + ": unknown kind " + item["kind"].get<std::string>();
      return nullptr;
    }
    // Duplicates are judged by the lookup form, so "Prefab_P\Hotupdate" and "prefab_p/hotupdate"
    // clash: a later lookup could not tell them apart.
    std::string key = AssetBundleFormat::LookupKey(name);
    if (bundle->byKey_.count(key)) {
      *error = bundle->name_ + ": " + name + " listed twice";
      return nullptr;
    }
    Entry entry{name, *kind, 0, 0, nullptr, false};
    if (!archive->Check(name, AssetBundleFormat::MaxEntryBytes(bundle->name_, name), &entry.index, &entry.size,
                        error)) {
      *error = bundle->name_ + ": " + *error;
      return nullptr;
    }
    total += entry.size;
    // Tested after every addition, so the loop stops at the first entry that passes the limit and
    // the sum does not go on growing.
    if (total > packageMost) {
      *error = bundle->name_ + ": entries too large together: more than " + std::to_string(packageMost) + " bytes";
      return nullptr;
    }
    // Stores the position the entry is about to take, so this must precede the push_back.
    // Positions stay right when the vector reallocates, which pointers would not.
    bundle->byKey_.emplace(std::move(key), bundle->entries_.size());
    bundle->entries_.push_back(std::move(entry));
  }
  // Handed over last: every earlier return destroys the archive together with the half-built
  // package.
  bundle->archive_ = std::move(archive);
  return bundle;
}

std::shared_ptr<AssetPackage> AssetPackage::LoadFile(const std::filesystem::path& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path.string();
    return nullptr;
  }
  // A file beyond the limit is not read at all.
  std::string bytes;
  char step[64 * 1024];
  // The last, partial block makes read fail while gcount is still above 0, so both are tested. A
  // file of 100000 bytes comes as 65536, then 34464, then 0, which ends the loop.
  while (in.read(step, sizeof step) || in.gcount() > 0) {
    bytes.append(step, static_cast<size_t>(in.gcount()));
    if (bytes.size() > AssetBundleFormat::kMaxPackageBytes) {
      *error = "package too large: " + path.string();
      return nullptr;
    }
  }
  // Reaching the end also sets the stream's fail bit, so only bad() tells a real read error from a
  // normal finish.
  if (in.bad()) {
    *error = "cannot read " + path.string();
    return nullptr;
  }
  return LoadFromBytes(std::move(bytes), error);
}

// Returns a reference into the entry's own slot, valid only while entries_ is unchanged; the
// public loaders copy the pointer before returning. A null slot can mean failed, or not read
// before the archive was dropped.
const AssetPtr& AssetPackage::Read(const Entry& entry) const {
  if (entry.asset || entry.failed || !archive_) return entry.asset;
  std::string error;
  if (auto data = archive_->Read(entry.name, entry.index, entry.size, &error))
    entry.asset = ParseAsset(entry.name, entry.kind, std::move(*data), &error);
  if (!entry.asset) {
    // Set before the listener runs, so a load of the same asset from inside it gets null at once
    // and is not reported again.
    entry.failed = true;
    EngineLog::LogError(name_ + ": " + error);
    // Called on a copy: the listener may replace itself.
    if (RefusalListener listener = refusalListener) listener(name_, error);
  }
  return entry.asset;
}

const AssetPackage::Entry* AssetPackage::Find(std::string_view assetName) const {
  // Needed besides the map lookup: after Unload(false) the keys and entries are still there.
  if (unloaded_) return nullptr;
  auto it = byKey_.find(AssetBundleFormat::LookupKey(assetName));
  return it == byKey_.end() ? nullptr : &entries_[it->second];
}

bool AssetPackage::Contains(std::string_view assetName) const { return Find(assetName) != nullptr; }

std::vector<std::string> AssetPackage::AssetNames() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

AssetPtr AssetPackage::LoadAsset(std::string_view assetName, AssetKindTest kind) const {
  const Entry* e = Find(assetName);
  if (!e) return nullptr;
  const AssetPtr& asset = Read(*e);
  // The kind is tested after reading, so asking for the wrong kind returns null but still expands
  // the asset and keeps it for later calls.
  return asset && kind(asset.get()) ? asset : nullptr;
}

namespace {

// The atlas and its sprites are tested separately: a request for sprites alone gets the sprites
// without their sheet. A null asset, from an entry that failed, adds nothing.
void AppendWithSubAssets(const AssetPtr& asset, AssetKindTest kind, std::vector<AssetPtr>* out) {
  if (!asset) return;
  if (kind(asset.get())) out->push_back(asset);
  if (auto atlas = std::dynamic_pointer_cast<SpriteSheet>(asset))
    for (const auto& s : atlas->spriteAssets())
      if (kind(s.get())) out->push_back(s);
}

}  // namespace

std::vector<AssetPtr> AssetPackage::LoadAllAssets(AssetKindTest kind) const {
  std::vector<AssetPtr> out;
  if (unloaded_) return out;
  // Reads every entry not yet read, so the first call expands the whole package; failed entries
  // are left out and the rest still come.
  for (const Entry& e : entries_) AppendWithSubAssets(Read(e), kind, &out);
  return out;
}

std::vector<AssetPtr> AssetPackage::LoadAssetWithSubAssets(std::string_view assetName, AssetKindTest kind) const {
  std::vector<AssetPtr> out;
  if (const Entry* e = Find(assetName)) AppendWithSubAssets(Read(*e), kind, &out);
  return out;
}

void AssetPackage::Unload(bool dropReadAssets) {
  unloaded_ = true;
  // Frees the file's bytes, after which an unread entry can no longer be expanded.
  archive_.reset();
  if (dropReadAssets) {
    // Both are cleared together, because byKey_ holds positions in entries_.
    entries_.clear();
    byKey_.clear();
  }
}

}  // namespace engine
