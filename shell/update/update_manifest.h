// The update manifest: the version of a whole package set and its packages by name, in one JSON
// form on the update server, in the application ("UpdateManifest.txt") and under the preference
// "Version":
//
//   {"Version": 3, "Items": {"prefab_p": {"Name": "prefab_p", "Hash": "<32 hex digits>",
//                                         "CRC": 123456, "Size": 4096}, ...}}
//
// Members are matched by name when read (others are ignored); when written they stand in the
// order Version, Items and, per item, Name, Hash, CRC, Size, and the items keep the order of the
// text they were read from. A manifest comes from outside, so reading checks every item before
// anything uses it: the name must be a plain package name (no "/", "\", "..", not empty) equal
// to its key, the hash 32 hexadecimal digits, the CRC an unsigned 32-bit number and the size a
// number of bytes from 0 up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/host/hash128.h"

namespace ScriptHost {

struct UpdateItem {
  std::string Name;  // package name, as registered
  std::string Hash;  // the package's content hash, 32 hexadecimal digits
  uint32_t CRC = 0;  // CRC-32 of the package file
  int64_t Size = 0;  // package size in bytes

  // The hash as a value; the zero hash ("no hash") when the text is not 32 hexadecimal digits.
  engine::Hash128 GetHash() const;
};

struct UpdateManifest {
  // Only this number is compared.
  int32_t Version = 0;
  // By package name (each item's Name is its key), in the order of the manifest text; the
  // packages are loaded in this order.
  std::vector<UpdateItem> Items;

  // The item of that name, or null.
  const UpdateItem* Find(std::string_view name) const;

  // Reads and checks the JSON text; nullopt with the reason in *error (naming the item at
  // fault) for anything that is not a whole, well-formed manifest, or that does not fit in the
  // memory left.
  static std::optional<UpdateManifest> FromJson(std::string_view text, std::string* error = nullptr);
  // The JSON text, members in the order above.
  std::string ToJson() const;

 private:
  static std::optional<UpdateManifest> Read(std::string_view text, std::string* error);
};

}  // namespace ScriptHost
