// The client's peak memory with a hostile package on the update server, its hash, CRC and size
// made to match in the server's manifest, so that every check of the download passes:
//   - a 1 MB "etc_p" whose four text entries expand to 250 MiB each (deflate at its tightest);
//   - a "scripts_p" whose logic module expands to the largest a module may be (deflated near the
//     ratio the reader allows), signed by no one: it is read, and refused, by the update, which
//     then asks for a retry.
// The development servers serve the build's packages with the hostile one in place; the quorin
// program runs its update against them, from an empty data folder, for a few seconds, and its
// peak resident memory is measured. The same run with the build's own packages is the baseline.
// Every hostile run must stay under 128 MiB (exit code 1 otherwise).
//
//   bench_hostile_package [seconds]   (how long each client runs, 20 by default)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_log.h"
#include "shell/host/asset_bundle_format.h"
#include "shell/host/hash128.h"
#include "tools/devserver/dev_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kBoundKiB = 128 * 1024;

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

struct ZipEntry {
  std::string name;
  std::string data;   // as stored in the file
  uint16_t method;    // 0 stored, 8 deflated
  uint32_t crc;       // of the expanded bytes
  uint32_t size;      // expanded
};

// A zip of the entries, written by hand: the hostile sizes are honest, only large.
std::string Zip(const std::vector<ZipEntry>& entries) {
  std::string out, directory;
  for (const ZipEntry& e : entries) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    for (std::string* part : {&out, &directory}) {
      const bool central = part == &directory;
      Put32(*part, central ? 0x02014b50 : 0x04034b50);
      if (central) Put16(*part, 20);  // made by
      Put16(*part, 20);               // needed to extract
      Put16(*part, 0x0800);           // UTF-8 names
      Put16(*part, e.method);
      Put16(*part, 0);     // time
      Put16(*part, 0x21);  // 1980-01-01
      Put32(*part, e.crc);
      Put32(*part, static_cast<uint32_t>(e.data.size()));
      Put32(*part, e.size);
      Put16(*part, static_cast<uint32_t>(e.name.size()));
      Put16(*part, 0);  // extra field
      if (central) {
        Put16(*part, 0);  // comment
        Put16(*part, 0);  // disk
        Put16(*part, 0);  // internal attributes
        Put32(*part, 0);  // external attributes
        Put32(*part, offset);
      }
      *part += e.name;
    }
    out += e.data;
  }
  const uint32_t at = static_cast<uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

// `size` bytes of one letter, with a random byte every `period` bytes when not 0, deflated
// (raw, as zip keeps them), with their CRC.
ZipEntry Deflated(std::string name, uint64_t size, int period) {
  ZipEntry e{std::move(name), {}, 8, 0, static_cast<uint32_t>(size)};
  std::string chunk(1 << 20, 'a');
  std::mt19937 random(1);
  for (size_t i = 0; period && i < chunk.size(); i += period) chunk[i] = static_cast<char>(random());
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  char out[1 << 16];
  uLong crc = crc32(0, nullptr, 0);
  for (uint64_t done = 0; done < size;) {
    const uInt n = static_cast<uInt>(std::min<uint64_t>(chunk.size(), size - done));
    done += n;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), n);
    z.next_in = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_in = n;
    const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      e.data.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  e.crc = static_cast<uint32_t>(crc);
  return e;
}

ZipEntry Stored(std::string name, std::string data) {
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  const uint32_t size = static_cast<uint32_t>(data.size());
  return {std::move(name), std::move(data), 0, crc, size};
}

// A package of the entries, all listed in its index with the kind.
std::string Package(const std::string& name, std::vector<ZipEntry> entries, const char* kind) {
  nlohmann::json index = {{"format", 1}, {"name", name}, {"assets", nlohmann::json::array()}};
  for (const ZipEntry& e : entries) index["assets"].push_back({{"name", e.name}, {"kind", kind}});
  entries.insert(entries.begin(), Stored("index.json", index.dump()));
  return Zip(entries);
}

std::string HostileEtcPackage() {
  const ZipEntry bomb = Deflated("", uint64_t{250} << 20, 0);
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 4; ++i) {
    entries.push_back(bomb);
    entries.back().name = "etc_p/text" + std::to_string(i);
  }
  return Package("etc_p", std::move(entries), "text");
}

// A random byte every 100 bytes: deflate packs it a few tens to one, within the reader's ratio.
std::string HostileScriptsPackage() {
  return Package("scripts_p",
                 {Deflated("scripts_p/scripts", engine::AssetBundleFormat::kMaxModuleBytes, 100),
                  Stored("scripts_p/scripts.sig", std::string(64, 's'))},
                 "bytes");
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Hostile {
  std::string package;
  std::string bytes;
};

// The build's packages in `folder`, with the hostile one in place when given, and the manifest
// matching.
void ServedAssets(const fs::path& folder, const Hostile* hostile) {
  fs::create_directories(folder);
  fs::copy(QUORIN_BUILTIN_ASSETS, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!hostile) return;
  std::ofstream(folder / "AssetBundles" / hostile->package, std::ios::binary | std::ios::trunc) << hostile->bytes;
  auto manifest = nlohmann::ordered_json::parse(ReadFile(folder / "UpdateManifest.txt"));
  auto& item = manifest["Items"][hostile->package];
  item["Hash"] = engine::Hash128::Of(hostile->bytes).ToString();
  item["CRC"] = engine::Crc32Of(hostile->bytes);
  item["Size"] = static_cast<int64_t>(hostile->bytes.size());
  std::ofstream(folder / "UpdateManifest.txt", std::ios::trunc) << manifest.dump(2) << "\n";
}

// Runs the client against servers of the packages for `seconds`, from an empty data folder;
// its peak resident memory in KiB, or -1 when it could not be run.
int64_t ClientPeakKiB(const fs::path& work, const Hostile* hostile, int seconds) {
  fs::remove_all(work);
  ServedAssets(work / "served", hostile);
  devserver::DevServerOptions options;
  options.dataFolder = work / "server";
  options.assetFolder = work / "served";
  options.clientDataFolder = work / "client";
  options.loginPort = options.gamePort = options.chatPort = options.httpPort = 0;
  devserver::DevServer server(options);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "the servers did not start: %s\n", error.c_str());
    return -1;
  }
  // The client's own built-in packages stay the build's.
  nlohmann::ordered_json settings = server.ClientSettings();
  settings["assetFolder"] = QUORIN_BUILTIN_ASSETS;
  std::ofstream(work / "settings.json") << settings.dump();
  std::ofstream(work / "commands.txt") << "sleep " << seconds << "\nquit\n";

  const std::string program = QUORIN_PROGRAM, settingsFile = (work / "settings.json").string(),
                    commands = (work / "commands.txt").string(), log = (work / "client.log").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--settings"),
                             const_cast<char*>(settingsFile.c_str()), const_cast<char*>("--commands"),
                             const_cast<char*>(commands.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot run %s\n", program.c_str());
    return -1;
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  server.Stop();
  if (!WIFEXITED(status)) {
    std::fprintf(stderr, "the client did not end by itself (status %d); its log: %s\n", status, log.c_str());
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: bench_hostile_package [seconds > 0]\n");
    return 2;
  }
  const fs::path work = fs::temp_directory_path() / ("quorin-hostile-" + std::to_string(getpid()));
  engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});  // the servers' own lines
  const int64_t baseline = ClientPeakKiB(work / "builtin", nullptr, seconds);
  if (baseline <= 0) return 1;
  std::printf("client peak memory, the build's packages: %.1f MiB\n", baseline / 1024.0);
  bool bounded = true;
  for (const Hostile& hostile : {Hostile{"etc_p", HostileEtcPackage()}, Hostile{"scripts_p", HostileScriptsPackage()}}) {
    const fs::path run = work / hostile.package;
    const int64_t peak = ClientPeakKiB(run, &hostile, seconds);
    if (peak < 0) return 1;
    std::printf("\nhostile %s: %zu bytes\n", hostile.package.c_str(), hostile.bytes.size());
    // What the client said: its first error.
    const std::string log = ReadFile(run / "client.log");
    const size_t error = log.find("[error]");
    if (error != std::string::npos) std::printf("the client: %s\n", log.substr(error, log.find('\n', error) - error).c_str());
    std::printf("client peak memory: %.1f MiB (bound %lld MiB)\n", peak / 1024.0,
                static_cast<long long>(kBoundKiB / 1024));
    std::printf("ratio hostile_%s_peak_memory: %.2f  (hostile %s / the build's packages)\n", hostile.package.c_str(),
                static_cast<double>(peak) / static_cast<double>(baseline), hostile.package.c_str());
    bounded = bounded && peak < kBoundKiB;
  }
  std::error_code ec;
  if (bounded) fs::remove_all(work, ec);
  else std::printf("beyond the bound; the runs are kept in %s\n", work.c_str());
  return bounded ? 0 : 1;
}
