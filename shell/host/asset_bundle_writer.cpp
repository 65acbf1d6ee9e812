#include "shell/host/asset_bundle_writer.h"

#include <zip.h>

#include <memory>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool IsJsonKind(AssetKind kind) {
  return kind != AssetKind::Text && kind != AssetKind::Bytes;
}

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// Adds one stored entry with a fixed time (1980-01-01 00:00), so that builds are repeatable.
bool AddEntry(zip_t* archive, const std::string& name, const std::string& data, std::string* error) {
  zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
  if (!source) {
    *error = std::string("zip: ") + zip_strerror(archive);
    return false;
  }
  zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    *error = "zip: " + name + ": " + zip_strerror(archive);
    return false;
  }
  if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, (0 << 9) | (1 << 5) | 1, 0) != 0) {
    *error = "zip: " + name + ": " + zip_strerror(archive);
    return false;
  }
  return true;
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
    if (!seen.insert(AssetBundleFormat::LookupKey(e.name)).second) {
      *error = name_ + ": asset " + e.name + " added twice";
      return false;
    }
    if (IsJsonKind(e.kind) && !nlohmann::json::accept(e.data)) {
      *error = name_ + ": asset " + e.name + " is not valid JSON";
      return false;
    }
    index["assets"].push_back({{"name", e.name}, {"kind", AssetBundleFormat::KindName(e.kind)}});
  }
  const std::string indexText = index.dump(1);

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
  zip_source_keep(target);  // the bytes are read back from it after zip_close
  bool ok = AddEntry(archive, std::string(AssetBundleFormat::kIndexEntry), indexText, error);
  for (size_t i = 0; ok && i < entries_.size(); ++i) ok = AddEntry(archive, entries_[i].name, entries_[i].data, error);
  if (!ok) {
    zip_discard(archive);
    zip_source_free(target);
    return false;
  }
  if (zip_close(archive) != 0) {
    *error = std::string("zip: ") + zip_strerror(archive);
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

}  // namespace engine
