// The per-connection decipherer: same results as DecryptFromBytes, the key taken again when it
// changes, and the caller's buffer reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/host/receive_data.h"
#include "net/host/utils_extend_net.h"
#include "tests/net/transport/transport_test_util.h"

namespace {

using transport_test::Text;

std::vector<uint8_t> Plain(size_t n) {
  std::vector<uint8_t> plain(n);
  for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 13 + 1);
  return plain;
}

TEST(BodyDecipher, MatchesDecryptFromBytesAndFollowsKeyChanges) {
  UtilsExtend::BodyDecipher decipher;
  ASSERT_TRUE(decipher.SetKey(Text("12345678"), Text("87654321")));
  std::vector<uint8_t> out;
  for (size_t n : {0u, 1u, 8u, 63u, 64u, 1024u}) {
    const auto sealed = UtilsExtend::EncryptFromBytes(Plain(n), Text("12345678"), Text("87654321"));
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(decipher.Decrypt(*sealed, out)) << n;
    EXPECT_EQ(out, Plain(n)) << n;
    EXPECT_EQ(out, *UtilsExtend::DecryptFromBytes(*sealed, Text("12345678"), Text("87654321")));
  }
  // A new key and IV are taken at the next SetKey; the old ones no longer open the new bodies.
  const auto other = UtilsExtend::EncryptFromBytes(Plain(40), Text("abcdefgh"), Text("hgfedcba"));
  EXPECT_FALSE(decipher.Decrypt(*other, out) && out == Plain(40));
  ASSERT_TRUE(decipher.SetKey(Text("abcdefgh"), Text("hgfedcba")));
  ASSERT_TRUE(decipher.Decrypt(*other, out));
  EXPECT_EQ(out, Plain(40));
  // The same key with another IV: the IV is taken too.
  const auto iv2 = UtilsExtend::EncryptFromBytes(Plain(16), Text("abcdefgh"), Text("00000000"));
  ASSERT_TRUE(decipher.SetKey(Text("abcdefgh"), Text("00000000")));
  ASSERT_TRUE(decipher.Decrypt(*iv2, out));
  EXPECT_EQ(out, Plain(16));
}

TEST(BodyDecipher, RefusesWhatDecryptFromBytesRefuses) {
  UtilsExtend::BodyDecipher decipher;
  std::vector<uint8_t> out{1, 2, 3};
  const auto sealed = UtilsExtend::EncryptFromBytes(Plain(10), Text("12345678"), Text("87654321"));
  EXPECT_FALSE(decipher.Decrypt(*sealed, out));  // no key yet
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(decipher.SetKey(Text("1234567"), Text("87654321")));     // 7-byte key
  const std::string weak(8, '\x01');
  EXPECT_FALSE(decipher.SetKey(Text(weak), Text("87654321")));         // weak key
  EXPECT_FALSE(decipher.Decrypt(*sealed, out));
  ASSERT_TRUE(decipher.SetKey(Text("12345678"), Text("87654321")));
  std::vector<uint8_t> cut(sealed->begin(), sealed->end() - 1);
  out = {9};
  EXPECT_FALSE(decipher.Decrypt(cut, out));  // not whole blocks
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(decipher.Decrypt(std::vector<uint8_t>(16, 0x55), out));  // bad padding
  EXPECT_TRUE(out.empty());
}

TEST(ReceiveDataPool, ReturnedRecordsKeepTheirBufferUpToTheLimit) {
  // The pool is the process's: set aside what other tests left in it.
  std::vector<ReceiveData::Ptr> aside;
  ReceiveData::TakeSome(aside, ReceiveData::PoolCount());
  ASSERT_EQ(ReceiveData::PoolCount(), 0u);

  ReceiveData::Ptr record = ReceiveData::GetOne();
  record->data.assign(1000, 7);
  const ReceiveData* where = record.get();
  ReceiveData::Return(std::move(record));
  record = ReceiveData::GetOne();
  EXPECT_EQ(record.get(), where);
  EXPECT_TRUE(record->data.empty());  // a free record holds no body...
  EXPECT_GE(record->data.capacity(), 1000u);  // ...but keeps its buffer for the next one

  record->data.assign(ReceiveData::kKeptCapacity + 1, 7);
  ReceiveData::Return(std::move(record));
  record = ReceiveData::GetOne();
  EXPECT_EQ(record->data.capacity(), 0u);  // a very large buffer went back to the heap
  ReceiveData::Return(std::move(record));

  std::vector<ReceiveData::Ptr> two;
  EXPECT_EQ(ReceiveData::TakeSome(two, 5), 1u);  // no more than the pool holds
  for (auto& r : two) ReceiveData::Return(std::move(r));
  for (auto& r : aside) ReceiveData::Return(std::move(r));
}

}  // namespace
