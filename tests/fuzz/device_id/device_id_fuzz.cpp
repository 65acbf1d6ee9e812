// The device id file in the data folder. Whatever it holds, the device id read from it is 32
// lower-case hex digits: the stored one when the file holds exactly such an id, otherwise a new
// one, which is then stored (so the next read, in this run or the next, gives it again).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/device_info.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using engine::DeviceInfo;

bool IsId(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::filesystem::path IdFile() { return Fuzz::Scratch() / DeviceInfo::kIdFileName; }

void One(const uint8_t* data, size_t size) {
  const std::string stored(Fuzz::Text(data, size));
  Fuzz::WriteFile(IdFile(), stored);
  DeviceInfo::ResetCache();
  const std::string id = DeviceInfo::deviceId();
  Fuzz::Check(IsId(id), "the device id is not 32 hex digits");
  if (IsId(stored)) Fuzz::Check(id == stored, "a well-formed stored id was replaced");
  Fuzz::Check(DeviceInfo::deviceId() == id, "the id changed within the run");
  DeviceInfo::ResetCache();
  Fuzz::Check(DeviceInfo::deviceId() == id, "the id made for a malformed file was not stored");
  Fuzz::Check(engine::AtomicFile::Read(IdFile()) == std::optional<std::string>(id), "the file does not hold the id");
}

void Init() {
  engine::Settings settings = engine::Settings::Defaults();
  settings.dataFolder = Fuzz::Scratch().string();
  engine::Settings::SetCurrent(settings);
}

std::vector<Fuzz::Input> Seeds() {
  return {Fuzz::Bytes("0123456789abcdef0123456789abcdef"), Fuzz::Bytes("0123456789ABCDEF0123456789ABCDEF"),
          Fuzz::Bytes("0123456789abcdef0123456789abcdef\n"), Fuzz::Bytes(""), Fuzz::Bytes(std::string(300, 'a'))};
}

std::vector<std::string> Tokens() { return {"0123456789abcdef", "\n", "\r", std::string(1, '\0'), " "}; }

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"device_id", 0, Init, One, Seeds, Tokens};
  return target;
}
