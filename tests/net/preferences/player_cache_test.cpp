/*
 * Checks how settings pass through PlayerCache into persistent stores and come back as typed
 * values. A value is wrapped in JSON text with one member, "Data", and is read as the type the
 * caller names, with that type's default when it does not convert. The key "userPwd" goes to the
 * protected store, the other keys used here to the preference store. Closing both stores between a
 * write and a read shows that the value reached the files, and counting error logs tells a silent
 * fallback from a reported one.
 */
#include "net/host/player_cache.h"

#include "tests/engine/platform/platform_fixture.h"

namespace {

using engine::PreferenceStore;
using OptText = std::optional<std::string>;

class PlayerCacheTest : public PlatformTest {
 protected:
  // A restart of the application: both stores are opened again from their files.
  void Reopen() {
    // Nothing is opened here: the next access to a store does that.
    PreferenceStore::Close();
    engine::ProtectedStore::Close();
  }
  // Counts errors whatever their text, so a test can compare the number before and after a read.
  int Errors() { return CountLogs(engine::LogLevel::Error, ""); }
};

TEST_F(PlayerCacheTest, StoredFormsAreOneMemberEnvelopes) {
  PlayerCache::StoreInDevice("userAccount", "玩家\"1\"");
  PlayerCache::StoreInDevice("物品掉落", true);
  PlayerCache::StoreInDevice("DrugSetting0", 20011);
  PlayerCache::StoreInDevice("gameVolume", 0.75);
  PlayerCache::StoreInDevice("CameraSize", 1.0);
  PlayerCache::StoreInDevice("bulletin", nullptr);
  const std::pair<const char*, const char*> expected[] = {
      {"userAccount", R"({"Data":"玩家\"1\""})"}, {"物品掉落", R"({"Data":true})"},
      {"DrugSetting0", R"({"Data":20011})"},      {"gameVolume", R"({"Data":0.75})"},
      {"CameraSize", R"({"Data":1.0})"},          {"bulletin", R"({"Data":null})"},
  };
  Reopen();
  // Read straight from the preference store, because a read through PlayerCache would decode the
  // envelope and hide its form.
  for (const auto& [key, text] : expected) EXPECT_EQ(PreferenceStore::GetString(key), text) << key;
}

TEST_F(PlayerCacheTest, TypedReadsConvertOrFallBackToTheDefault) {
  PlayerCache::StoreInDevice("gameVolume", 0.75);
  PlayerCache::StoreInDevice("single", 0.1f);
  PlayerCache::StoreInDevice("whole", 3.0);
  PlayerCache::StoreInDevice("count", 12);
  // Above INT32_MAX (2147483647), so only the int64_t read below can hold it. The int32_t read
  // must give 0 and not the low 32 bits, which would be 705032704.
  PlayerCache::StoreInDevice("big", int64_t(5000000000));
  PlayerCache::StoreInDevice("textNumber", "12");
  PlayerCache::StoreInDevice("textWord", "ab");
  PlayerCache::StoreInDevice("flag", true);
  PlayerCache::StoreInDevice("nothing", nullptr);
  // Stored as text inside the envelope, not as a JSON array; the vector read below has to parse
  // that text.
  PlayerCache::StoreInDevice("list", "[1,2,3]");
  Reopen();

  EXPECT_FLOAT_EQ(PlayerCache::RestoreInDevice<float>("gameVolume"), 0.75f);
  EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("gameVolume"), 0.75);
  // A float is stored as its equal double and reads back as that double.
  EXPECT_EQ(PlayerCache::RestoreInDevice<double>("single"), static_cast<double>(0.1f));
  EXPECT_FLOAT_EQ(PlayerCache::RestoreInDevice<float>("single"), 0.1f);

  struct IntCase {
    const char* key;
    int32_t asInt;
    int64_t asLong;
    uint8_t asByte;
  };
  // The text "12" is parsed and the double 3.0 is taken as 3, but true reads as 0 and not as 1.
  // "never" is a key that was not stored, and it reads the same as the stored null.
  const IntCase ints[] = {
      {"count", 12, 12, 12},   {"textNumber", 12, 12, 12}, {"textWord", 0, 0, 0},
      {"whole", 3, 3, 3},      {"gameVolume", 0, 0, 0},    {"big", 0, 5000000000, 0},
      {"flag", 0, 0, 0},       {"nothing", 0, 0, 0},       {"never", 0, 0, 0},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>(c.key), c.asInt);
    EXPECT_EQ(PlayerCache::RestoreInDevice<int64_t>(c.key), c.asLong);
    EXPECT_EQ(PlayerCache::RestoreInDevice<uint8_t>(c.key), c.asByte);
  }
  EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("count"), 12.0);
  EXPECT_DOUBLE_EQ(PlayerCache::RestoreInDevice<double>("textWord"), 0.0);

  EXPECT_TRUE(PlayerCache::RestoreInDevice<bool>("flag"));
  EXPECT_FALSE(PlayerCache::RestoreInDevice<bool>("textWord"));
  EXPECT_FALSE(PlayerCache::RestoreInDevice<bool>("never"));

  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("textWord"), "ab");
  // Conversion goes one way: the text "12" reads as a number, but the number 12 does not read as
  // text.
  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("count"), std::nullopt);
  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("nothing"), std::nullopt);
  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("never"), std::nullopt);
  // A plain string has no way to say "absent", so null becomes empty text; a caller that must tell
  // them apart asks for the optional.
  EXPECT_EQ(PlayerCache::RestoreInDevice<std::string>("nothing"), "");
  // A stored null still counts as a key, so HasKey separates it from a key that was not written,
  // which the typed reads cannot do.
  EXPECT_TRUE(PlayerCache::HasKey("nothing"));
  EXPECT_FALSE(PlayerCache::HasKey("never"));

  using Ints = std::optional<std::vector<int32_t>>;
  EXPECT_EQ(PlayerCache::RestoreInDevice<Ints>("list"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(PlayerCache::RestoreInDevice<Ints>("textWord"), std::nullopt);
  // A value of another type, a null and a missing key are all silent fallbacks; an error is kept
  // for text that is no envelope.
  EXPECT_EQ(Errors(), 0);
}

// A stored text that is not an envelope reads as the default. The error names the key, the place
// and the reason, and holds no part of the text: it may be a password or an identity number.
TEST_F(PlayerCacheTest, TextThatIsNotAnEnvelopeReadsAsDefaultAndIsLoggedWithoutIt) {
  // The stored text is planted without going through PlayerCache, and secret is the part of it
  // that must not show up in an error.
  struct Case {
    const char* key;
    std::string stored, secret;
  };
  const Case cases[] = {
      {"broken", "not json {", "not json"},
      {"idNumber", R"({"Data":110101199001011234,)", "110101199001011234"},
      {"huge", R"({"Data":31415926e99999})", "31415926"},
      {"array", "[271828]", "271828"},
      {"userPwd", R"({"Data":"hunter2)", "hunter2"},  // the protected store's password
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // PlayerCache looks for this key in the protected store, so a bad text planted in the
    // preferences would not be met.
    if (c.key == PlayerCache::kProtectedKey) engine::ProtectedStore::Set(c.key, c.stored);
    else PreferenceStore::SetString(c.key, c.stored);
    // The log keeps growing from case to case, so each case counts from here.
    const int before = Errors();
    EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>(c.key), 0);
    EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>(c.key), std::nullopt);
    // Two reads, one error each: a failed decode is reported again the next time.
    EXPECT_EQ(Errors(), before + 2);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, c.secret), 0);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, std::string("stored value of ") + c.key), 2);
  }
  // After "n" only "null" could follow, so parsing stops at the second byte, counted from 1, of
  // the 10 stored.
  EXPECT_EQ(CountLogs(engine::LogLevel::Error, "at byte 2 of 10"), 2);  // "not json {" stops at the "o"
  // A member without "Data" leaves the value null.
  PreferenceStore::SetString("other", R"({"Value":5})");
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("other"), 0);
}

// A setting read again is decoded once; a new stored text, good or bad, shows in the next read.
TEST_F(PlayerCacheTest, ARereadSeesWhatWasStoredSince) {
  PlayerCache::StoreInDevice("DrugSetting0", 31);
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 31);
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 31);
  PlayerCache::StoreInDevice("DrugSetting0", 41);
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 41);
  // Written behind PlayerCache's back: a decoded value refreshed only by StoreInDevice would still
  // give 41 in the next read.
  PreferenceStore::SetString("DrugSetting0", "not json");
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 0);
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 0);
  EXPECT_EQ(Errors(), 2) << "a bad text is logged at every read";
  // The same value as before the bad text, to show that a failure does not block later good reads.
  PlayerCache::StoreInDevice("DrugSetting0", 41);
  EXPECT_EQ(PlayerCache::RestoreInDevice<int32_t>("DrugSetting0"), 41);
}

TEST_F(PlayerCacheTest, ThePasswordLivesOnlyInTheProtectedStore) {
  const std::string password = "s3cret-Pw!";
  PlayerCache::StoreInDevice("userAccount", "player1");
  PlayerCache::StoreInDevice("userPwd", password);
  Reopen();

  // The two answers differ on purpose: PlayerCache asks the protected store for this key, and the
  // preference store must not know it at all.
  EXPECT_TRUE(PlayerCache::HasKey("userPwd"));
  EXPECT_FALSE(PreferenceStore::HasKey("userPwd"));
  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("userPwd"), password);
  const std::string everything = AllBytes();
  // This hit gives the next check its meaning, since a search through no bytes would not find the
  // password either.
  EXPECT_NE(everything.find("player1"), std::string::npos);  // the prefs file was read
  EXPECT_EQ(everything.find(password), std::string::npos);

  // Forgetting the password stores null, which reads back as no password.
  PlayerCache::StoreInDevice("userPwd", nullptr);
  EXPECT_EQ(PlayerCache::RestoreInDevice<OptText>("userPwd"), std::nullopt);
}

}  // namespace
