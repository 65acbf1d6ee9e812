/*
 * Checks the encryption of message bodies and the integers of the frame header against fixed
 * bytes, round trips and refused input. A frame is a length, a message id and the encrypted body,
 * where the length counts the id and the encrypted body but not itself. The cipher calls return an
 * empty optional on failure, so results are asserted before they are dereferenced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/host/utils_extend_net.h"
#include "tests/net/transport/transport_test_util.h"

namespace {

using transport_test::Hex;
using transport_test::Text;

TEST(UtilsExtendNet, FrameOfMessage2004WithPresenceByteMatchesServerBytes) {
  const std::vector<uint8_t> body{0x01};
  const auto sealed = UtilsExtend::EncryptFromBytes(body, Text("12345678"), Text("87654321"));
  ASSERT_TRUE(sealed);
  // One plain byte is padded to a block of 8, so the length is 4 + 8 = 12, the leading 0C.
  std::vector<uint8_t> frame = UtilsExtend::IntoBytesBigEnd(static_cast<int32_t>(4 + sealed->size()));
  const auto id = UtilsExtend::IntoBytesBigEnd(2004);
  frame.insert(frame.end(), id.begin(), id.end());
  frame.insert(frame.end(), sealed->begin(), sealed->end());
  // Fixed bytes catch a change made to both directions at once, which a round trip would not
  // notice.
  EXPECT_EQ(Hex(frame), "0C 00 00 00 D4 07 00 00 69 25 A7 2E 20 B8 26 F7");
}

TEST(UtilsExtendNet, RoundTripPadsToWholeBlocks) {
  // 0, 1, 7, 8 and 9 bytes: padding of 8, 7, 1, 8 and 7 bytes.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 300u}) {
    std::vector<uint8_t> plain(n);
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 5);
    const auto sealed = UtilsExtend::EncryptFromBytes(plain, Text("12345678"), Text("87654321"));
    ASSERT_TRUE(sealed) << n;
    // A whole block still gets a block of padding: 8 bytes give (8 / 8 + 1) * 8 = 16, and 300 give
    // 304.
    EXPECT_EQ(sealed->size(), (n / 8 + 1) * 8) << n;
    const auto opened = UtilsExtend::DecryptFromBytes(*sealed, Text("12345678"), Text("87654321"));
    ASSERT_TRUE(opened) << n;
    EXPECT_EQ(*opened, plain) << n;
  }
}

TEST(UtilsExtendNet, FailuresAreLoggedAndGiveNothing) {
  transport_test::LogCapture log;
  const std::vector<uint8_t> body{1, 2, 3};
  const auto sealed = UtilsExtend::EncryptFromBytes(body, Text("12345678"), Text("87654321"));
  ASSERT_TRUE(sealed);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string key;
    std::string iv;
  };
  // Each row spoils one argument of a call that would otherwise succeed. A wrong key shows only
  // through the padding it leaves, so that row depends on these exact bytes.
  const std::vector<Case> cases = {
      {"wrong key", *sealed, "87654321", "87654321"},
      {"not whole blocks", std::vector<uint8_t>(sealed->begin(), sealed->end() - 1), "12345678",
       "87654321"},
      {"empty", {}, "12345678", "87654321"},
      {"short key", *sealed, "1234567", "87654321"},
      {"long iv", *sealed, "12345678", "876543210"},
      {"weak key", *sealed, std::string(8, '\x01'), "87654321"},
  };
  for (const Case& c : cases) {
    const size_t before = log.errors();
    EXPECT_FALSE(UtilsExtend::DecryptFromBytes(c.bytes, Text(c.key), Text(c.iv))) << c.name;
    // One error per refusal, neither silent nor reported twice.
    EXPECT_EQ(log.errors(), before + 1) << c.name;
  }
  EXPECT_FALSE(UtilsExtend::EncryptFromBytes(body, Text("short"), Text("87654321")));
}

TEST(UtilsExtendNet, HeaderIntegersAreLittleEndian) {
  EXPECT_EQ(Hex(UtilsExtend::IntoBytesBigEnd(4)), "04 00 00 00");
  EXPECT_EQ(Hex(UtilsExtend::IntoBytesBigEnd(-2)), "FE FF FF FF");
  EXPECT_EQ(Hex(UtilsExtend::IntoBytesBigEnd(0x01020304)), "04 03 02 01");
  const std::vector<uint8_t> bytes{0xD4, 0x07, 0x00, 0x00, 0xFF};
  // Only the first four bytes are read: 0xD4 + 0x07 * 256 = 2004, and the trailing FF is ignored.
  EXPECT_EQ(UtilsExtend::BytesToIntBigEnd(bytes), 2004);
  EXPECT_EQ(UtilsExtend::BytesToIntBigEnd(UtilsExtend::IntoBytesBigEnd(INT32_MIN)), INT32_MIN);
  // Too few bytes throw here, unlike the cipher calls, which return nothing.
  EXPECT_THROW(UtilsExtend::BytesToIntBigEnd(std::vector<uint8_t>{1, 2, 3}), std::out_of_range);
}

}  // namespace
