#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/platform/atomic_file.h"
#include "foundation/host/utils_extend_json.h"
#include "tests/support/harness/harness.h"

namespace {

using namespace UtilsExtend;
namespace fs = std::filesystem;

struct Record {
  std::string Name;
  int Level = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, Name, Level)

TEST(JsonTest, EncodeKeepsTextAndWritesTheRest) {
  EXPECT_EQ(ToJson(std::string("abc")), "abc");
  EXPECT_EQ(ToJson("abc"), "abc");
  EXPECT_EQ(ToJson(std::shared_ptr<Record>()), "");
  EXPECT_EQ(EncodeObject(std::shared_ptr<Record>()), "null");
  EXPECT_EQ(ToJson(Record{"hero", 3}), R"({"Level":3,"Name":"hero"})");
  EXPECT_EQ(ToJson(std::make_shared<Record>(Record{"x", 1})), R"({"Level":1,"Name":"x"})");
  EXPECT_EQ(ToJson(std::vector<int>{1, 2}), "[1,2]");
  EXPECT_EQ(Format(std::vector<std::string>{"a", "b"}), "a,b");
  EXPECT_EQ(Format(std::vector<int>{}), "");
  EXPECT_EQ(Format(static_cast<const std::vector<int>*>(nullptr)), "");
}

TEST(JsonTest, DecodeFailureLogsOnceAndGivesTheEmptyValue) {
  harness::Harness h;
  auto rec = DecodeJson<Record>(R"({"Name":"hero","Level":7})");
  EXPECT_EQ(rec.Name, "hero");
  EXPECT_EQ(rec.Level, 7);
  auto map = DecodeJson<std::map<std::string, int>>(R"({"a":1})");
  EXPECT_EQ(map.at("a"), 1);

  h.ClearLogs();
  EXPECT_EQ(DecodeJson<int>("{broken"), 0);
  EXPECT_FALSE(DecodeJson<std::optional<Record>>("{broken").has_value());
  auto errors = h.LogTexts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  // Where the text broke and why, without the text.
  EXPECT_NE(errors[0].find("at byte 2 of 7 (line 1, column 2)"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("broken"), std::string::npos) << errors[0];
}

// A decode failure logs no part of the text: a password or an identity number may be in it, as a
// string or as a number, in a value that broke the reader or in one that did not convert.
TEST(JsonTest, DecodeFailureLogsNothingOfTheText) {
  harness::Harness h;
  struct Case {
    std::string text, secret;
  };
  const Case cases[] = {
      {R"({"Name":"hunter2","Level":"x"})", "hunter2"},              // a value of the wrong type
      {R"({"Name":"hunter2)", "hunter2"},                            // cut short inside the value
      {R"({"Name":"hunter2" "Level":1})", "hunter2"},                // a missing comma after it
      {R"(["a\"hunter2")", "hunter2"},                              // an escaped quote inside the value
      {R"({"Level":110101199001011234,)", "110101199001011234"},     // an identity number, text cut short
      {R"({"Name":5,"Pin":987654321})", "987654321"},                // a number beside a failed conversion
      {R"([110101199001011234, "x"])", "110101199001011234"},        // not an object at all
      {R"({"Pin":123456e999})", "123456"},                           // a number out of range
      {R"({"Name":"hunter2)" + std::string("\x01") + "\"}", "hunter2"},  // a raw control character
      {R"({"password":")" + std::string(200, 'p') + "\"", "ppppp"},    // a long text
  };
  for (const Case& c : cases) {
    h.ClearLogs();
    EXPECT_EQ(DecodeJson<Record>(c.text).Level, 0) << c.text;
    auto errors = h.LogTexts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].find(c.secret), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("JSON decode failed"), std::string::npos) << errors[0];
  }
}

TEST(JsonTest, PlainTextReadsBackAsWritten) {
  // What ToJson wrote as plain text reads back unchanged.
  EXPECT_EQ(DecodeJson<std::string>(ToJson(std::string("abc"))), "abc");
  EXPECT_EQ(DecodeJson<std::string>("\"quoted\""), "quoted");
}

TEST(BytesTest, HexBase64AndPackedIntegers) {
  EXPECT_EQ(ByesToHex(std::vector<uint8_t>{1, 255}), "01ff");
  EXPECT_EQ(ByesToHex({}), "");
  struct Case {
    std::string text, base64;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(ToBase64(bytes), c.base64);
    EXPECT_EQ(Base64ToBytes(c.base64), bytes);
  }
  EXPECT_THROW(Base64ToBytes("Zm9v!"), std::invalid_argument);
  EXPECT_THROW(Base64ToBytes("Zg="), std::invalid_argument);

  EXPECT_EQ(IntToBytes(1), (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(IntToBytesLittEnd(1), (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(BytesToInt(IntToBytes(-123456)), -123456);
  EXPECT_EQ(BytesToIntLittEnd(std::vector<uint8_t>{0, 0, 1, 0}), 256);
  EXPECT_EQ(BytesToInt(std::vector<uint8_t>{0, 0, 1}), 0);
  EXPECT_EQ(BytesToInt(std::vector<uint8_t>{0, 0, 0, 1, 0}), 0);

  EXPECT_EQ(FileOrFolderName("a/b/c.txt"), "c.txt");
  EXPECT_EQ(FileOrFolderName("a\\b"), "b");
  EXPECT_EQ(FileOrFolderName("plain"), "plain");
}

TEST(BytesTest, Md5DigestBytesAsText) {
  // md5("") = d41d8cd98f00b204e9800998ecf8427e, decoded as UTF-8: each invalid byte, or cut-short
  // sequence, becomes one U+FFFD.
  std::string text = MD5Encrypt("");
  const std::string r = "\xEF\xBF\xBD";
  // d4 | 1d | 8c | d9 8f (a valid pair) | 00 | b2 | 04 | e9 80 (cut short) | 09 | 98 | ec | f8 | 42 7e
  std::string expected = r + "\x1d" + r + "\xd9\x8f" + std::string("\0", 1) + r + "\x04" + r + "\x09" + r + r + r +
                         "\x42\x7e";
  EXPECT_EQ(text, expected);
}

class FileTest : public ::testing::Test {
 protected:
  FileTest() { SetStreamPath(h.dataFolder() / "stream"); }
  ~FileTest() override {
    SetStreamPath({});
    ClearFileDataCache();
  }
  harness::Harness h;
};

TEST_F(FileTest, WriteAndListUnderTheBaseFolder) {
  ASSERT_TRUE(WriterDecoder("cfg/a.json", Record{"a", 1}));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "cfg/a.json写入成功!!"));
  ASSERT_TRUE(WriterDecoder("cfg/b.txt", std::string("plain")));
  ASSERT_TRUE(WriterDecoder("cfg/b.txt", std::string("short")));  // the content becomes exactly that
  EXPECT_EQ(engine::AtomicFile::Read(h.dataFolder() / "stream/cfg/b.txt"), "short");

  auto all = LoadAllFiles("cfg");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (h.dataFolder() / "stream/cfg/a.json").string());
  EXPECT_EQ(LoadAllFiles("cfg", "*.txt").size(), 1u);
  EXPECT_TRUE(LoadAllFiles("missing").empty());
}

TEST_F(FileTest, NamesThatWouldLeaveTheBaseFolderAreRefused) {
  std::ofstream(h.dataFolder() / "outside.txt") << "keep";
  for (const char* bad : {"../outside.txt", "cfg/../../outside.txt", "/tmp/x.txt", ""}) {
    h.ClearLogs();
    EXPECT_FALSE(WriterDecoder(bad, std::string("x"))) << bad;
    EXPECT_EQ(h.ErrorCount(), 1) << bad;
  }
  EXPECT_EQ(engine::AtomicFile::Read(h.dataFolder() / "outside.txt"), "keep");
  EXPECT_TRUE(LoadAllFiles("..").empty());
}

struct Downloader : engine::BehaviourComponent {};

TEST_F(FileTest, DownloadCacheKeepsOnlySuccessfulBodiesAndTheFirstCopy) {
  auto first = h.dataFolder() / "first.bin";
  auto second = h.dataFolder() / "second.bin";
  std::ofstream(first) << "one";
  std::ofstream(second) << "two";
  auto* d = engine::SceneObject::Create("dl")->AddComponent<Downloader>();
  auto run = [&](std::string rel, fs::path full) {
    auto routine = d->StartRoutine(DownlodFile(rel, full.string()));
    // The transfer runs on the HTTP worker thread: wait for it in real time, boundedly.
    for (int i = 0; i < 2500 && routine.IsRunning(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      h.Step(20);
    }
    ASSERT_FALSE(routine.IsRunning());
  };
  run("files/a", first);
  ASSERT_NE(GetFileData("files/a"), nullptr);
  EXPECT_EQ(*GetFileData("files/a"), (std::vector<uint8_t>{'o', 'n', 'e'}));
  run("files/a", second);
  EXPECT_EQ(*GetFileData("files/a"), (std::vector<uint8_t>{'o', 'n', 'e'}));
  run("files/missing", h.dataFolder() / "nothing-here.bin");
  EXPECT_EQ(GetFileData("files/missing"), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "files/missing"));
}

}  // namespace
