/*
 * Turns the added assets into the bytes of one package zip, in memory. Build checks names, JSON
 * syntax and size limits while it writes the index, then zips everything deflated; entries that
 * shrank too far for the reader are found in that result, and the zip is made a second time with
 * those stored. The entry list holds pointers to the strings, which must stay alive and unchanged
 * until the archive is closed. Callers must go by the return value, as the output may already hold
 * bytes when a later check fails.
 */
#include "shell/host/asset_bundle_writer.h"

#include <zip.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool IsJsonKind(AssetKind kind) {
  return kind != AssetKind::Text && kind != AssetKind::Bytes;
}

std::string ZipErrorText(zip_error_t* error) {
  // Copied first, because the text belongs to the error and may go away with zip_error_fini.
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// Adds one entry with a fixed time (1980-01-01 00:00), so that builds are repeatable; deflated
// unless `store`.
bool AddEntry(zip_t* archive, const std::string& name, const std::string& data, bool store, std::string* error) {
  // The 0 leaves data with the caller: libzip reads it when the archive is closed, so the string
  // must live until then.
  zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
  if (!source) {
    *error = std::string("zip: ") + zip_strerror(archive);
    return false;
  }
  zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // The archive takes the source over only when the add succeeds; after a failure it is still
    // ours to free.
    zip_source_free(source);
    *error = "zip: " + name + ": " + zip_strerror(archive);
    return false;
  }
  // The date packs years since 1980, month and day: (0 << 9) | (1 << 5) | 1 is 33, the first of
  // January 1980. The time 0 is midnight.
  if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, (0 << 9) | (1 << 5) | 1, 0) != 0 ||
      (store && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)) {
    *error = "zip: " + name + ": " + zip_strerror(archive);
    return false;
  }
  return true;
}

// The zip of the entries, each named one stored rather than deflated.
bool Zip(const std::vector<std::pair<const std::string*, const std::string*>>& entries,
         const std::set<std::string>& stored, std::string* out, std::string* error) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!target) {
    *error = "zip: " + ZipErrorText(&zerr);
    return false;
  }
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  if (!archive) {
    zip_source_free(target);
    *error = "zip: " + ZipErrorText(&zerr);
    return false;
  }
  zip_error_fini(&zerr);
  // Closing or discarding the archive drops its own reference to target, so this extra one keeps
  // the bytes, and each exit below frees it.
  zip_source_keep(target);  // the bytes are read back from it after zip_close
  bool ok = true;
  for (size_t i = 0; ok && i < entries.size(); ++i)
    ok = AddEntry(archive, *entries[i].first, *entries[i].second, stored.count(*entries[i].first) > 0, error);
  if (!ok) {
    zip_discard(archive);
    zip_source_free(target);
    return false;
  }
  if (zip_close(archive) != 0) {
    *error = std::string("zip: ") + zip_strerror(archive);
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    zip_source_free(target);
    return false;
  }
  bool read = false;
  if (zip_source_open(target) == 0) {
    if (zip_source_seek(target, 0, SEEK_END) == 0) {
      zip_int64_t size = zip_source_tell(target);
      if (size >= 0 && zip_source_seek(target, 0, SEEK_SET) == 0) {
        out->assign(static_cast<size_t>(size), '\0');
        read = zip_source_read(target, out->data(), static_cast<zip_uint64_t>(size)) == size;
      }
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  if (!read) *error = "zip: cannot read back the package bytes";
  return read;
}

// The names of the deflated entries of the zip that expand beyond the reader's ratio (very
// repetitive content): they are to be stored instead.
std::set<std::string> BeyondTheRatio(const std::string& bytes) {
  std::set<std::string> names;
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
  if (!archive && src) zip_source_free(src);
  zip_error_fini(&zerr);
  if (!archive) return names;
  for (zip_int64_t i = 0, n = zip_get_num_entries(archive, 0); i < n; ++i) {
    zip_stat_t st;
    // An entry deflated to 1000 bytes may expand to 1000 * 64 + 4096 = 68096 bytes; with one byte
    // more its name is taken.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && st.comp_method != ZIP_CM_STORE &&
        st.size > st.comp_size * AssetBundleFormat::kMaxExpansionRatio + AssetBundleFormat::kExpansionSlackBytes)
      names.insert(st.name);
  }
  zip_discard(archive);
  return names;
}

}  // namespace

void AssetBundleWriter::Add(std::string assetName, AssetKind kind, std::string data) {
  entries_.push_back({std::move(assetName), kind, std::move(data)});
}

bool AssetBundleWriter::Build(std::string* out, std::string* error) const {
  std::string ignored;
  if (!error) error = &ignored;
  if (name_.empty()) {
    *error = "package without a name";
    return false;
  }
  nlohmann::ordered_json index;
  index["format"] = AssetBundleFormat::kVersion;
  index["name"] = name_;
  index["assets"] = nlohmann::ordered_json::array();
  std::set<std::string> seen;
  for (const Entry& e : entries_) {
    if (e.name.empty() || e.name == AssetBundleFormat::kIndexEntry) {
      *error = name_ + ": bad asset name \"" + e.name + "\"";
      return false;
    }
    // Compared by lookup key, so "common_p/Role" and "common_p\role" collide: a lookup could not
    // tell them apart.
    if (!seen.insert(AssetBundleFormat::LookupKey(e.name)).second) {
      *error = name_ + ": asset " + e.name + " added twice";
      return false;
    }
    // Tests the syntax only; whether the content fits its kind is not checked here.
    if (IsJsonKind(e.kind) && !nlohmann::json::accept(e.data)) {
      *error = name_ + ": asset " + e.name + " is not valid JSON";
      return false;
    }
    index["assets"].push_back({{"name", e.name}, {"kind", AssetBundleFormat::KindName(e.kind)}});
  }
  const std::string indexText = index.dump(1);

  // The reader's limits: a package it would refuse is not made.
  const std::string indexName(AssetBundleFormat::kIndexEntry);
  // The index goes first and counts like the other entries toward the limits below.
  std::vector<std::pair<const std::string*, const std::string*>> entries{{&indexName, &indexText}};
  uint64_t total = 0;
  for (const Entry& e : entries_) entries.emplace_back(&e.name, &e.data);
  for (const auto& [name, data] : entries) {
    const uint64_t most = *name == indexName ? AssetBundleFormat::kMaxEntryBytes
                                             : AssetBundleFormat::MaxEntryBytes(name_, *name);
    if (data->size() > most) {
      *error = name_ + ": " + *name + " is " + std::to_string(data->size()) + " bytes, more than the " +
               std::to_string(most) + " a package entry may hold";
      return false;
    }
    total += data->size();
  }
  if (entries.size() > AssetBundleFormat::kMaxEntries ||
      total > AssetBundleFormat::MaxPackageBytes(name_, true)) {
    *error = name_ + ": more assets or bytes than a package may hold";
    return false;
  }
  if (!Zip(entries, {}, out, error)) return false;
  if (std::set<std::string> stored = BeyondTheRatio(*out); !stored.empty() && !Zip(entries, stored, out, error))
    return false;
  // The file size is known only now. Storing entries makes the file grow, so content that passed
  // the expanded limit can still fail here.
  if (out->size() > AssetBundleFormat::MaxPackageBytes(name_, false)) {
    *error = name_ + ": the package is " + std::to_string(out->size()) + " bytes, more than the " +
             std::to_string(AssetBundleFormat::MaxPackageBytes(name_, false)) + " a package may hold";
    return false;
  }
  return true;
}

}  // namespace engine
