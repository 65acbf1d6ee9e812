/*
 * Checks how a received byte stream is cut into frames inside one fixed buffer. Each call hands
 * the complete frames to a callback, moves the unfinished rest to the front and returns its size,
 * and the caller must put the next bytes right behind that rest. A length of zero or less is
 * skipped one byte at a time, while a length of 1 to 3, or one the buffer cannot hold, ends the
 * stream with an error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/host/frame_splitter.h"
#include "tests/net/transport/transport_test_util.h"
#include "tests/support/peer/scripted_peer.h"

namespace {

using peer::Bytes;
using peer::ScriptedPeer;
using transport_test::Concat;

struct Got {
  int32_t id;
  Bytes body;
  bool operator==(const Got&) const = default;
};

// Feeds `stream` to the splitter in pieces cut at `cuts`, as a receive loop would, and collects
// the frames.
std::vector<Got> Feed(const Bytes& stream, const std::vector<size_t>& cuts, size_t capacity,
                      FrameSplitter::Error* error = nullptr) {
  Bytes buffer(capacity);
  std::vector<Got> got;
  size_t kept = 0;
  size_t from = 0;
  // Runs once more than there are cuts, as the last piece reaches to the end of the stream; with
  // no cuts everything arrives at once.
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : stream.size();
    // The kept bytes and the new piece must fit in the capacity together, since nothing here
    // checks it.
    std::copy(stream.begin() + from, stream.begin() + to, buffer.begin() + kept);
    const auto r = FrameSplitter::Split(buffer, kept + (to - from), [&](int32_t id, auto body) {
      // The body is copied because the buffer is overwritten by the next piece.
      got.push_back({id, Bytes(body.begin(), body.end())});
    });
    if (r.error != FrameSplitter::Error::None) {
      // Frames delivered before the error are still returned, so a test can check both.
      if (error) *error = r.error;
      return got;
    }
    kept = r.kept;
    from = to;
  }
  return got;
}

TEST(FrameSplitter, FrameCutAtEveryOffsetIsDeliveredOnce) {
  // The first argument is the length as written on the wire, 4 for the id plus 3 for the body; it
  // is not worked out from the body, which lets other tests send false lengths.
  const Bytes a = ScriptedPeer::RawFrame(7, 2004, Bytes{1, 2, 3});
  const Bytes b = ScriptedPeer::RawFrame(4, 55);
  const Bytes stream = Concat({a, b});
  const std::vector<Got> want = {{2004, {1, 2, 3}}, {55, {}}};
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    EXPECT_EQ(Feed(stream, {cut}, 64), want) << "cut at " << cut;
  }
  // Byte by byte.
  std::vector<size_t> every;
  for (size_t i = 1; i < stream.size(); ++i) every.push_back(i);
  EXPECT_EQ(Feed(stream, every, 64), want);
}

TEST(FrameSplitter, LengthOfZeroOrLessMovesOnByOneByte) {
  // Lengths of -1 at offsets 0 to 3; at offset 4 the header is incomplete: 7 bytes stay.
  Bytes buffer(64, 0);
  std::fill(buffer.begin(), buffer.begin() + 11, 0xFF);
  int frames = 0;
  auto r = FrameSplitter::Split(buffer, 11, [&](int32_t, auto) { ++frames; });
  EXPECT_EQ(r.error, FrameSplitter::Error::None);
  EXPECT_EQ(r.kept, 7u);
  EXPECT_EQ(frames, 0);
  // Zero lengths before a frame: the scan meets 00 00 00 04, a length no buffer holds.
  FrameSplitter::Error error = FrameSplitter::Error::None;
  // At offset 5 the scan reads three zeros and the 04 of the real frame, which is 0x04000000 or
  // 67108864 in little-endian order. Skipping therefore does not find the frame again.
  const Bytes stream = Concat({Bytes(8, 0), ScriptedPeer::RawFrame(4, 9)});
  EXPECT_TRUE(Feed(stream, {}, 64, &error).empty());
  EXPECT_EQ(error, FrameSplitter::Error::LengthTooLong);
}

TEST(FrameSplitter, UnconsumedBytesMoveToTheFront) {
  Bytes buffer(64);
  const Bytes stream = Concat({ScriptedPeer::RawFrame(4, 1), Bytes{9}});
  std::copy(stream.begin(), stream.end(), buffer.begin());
  const auto r = FrameSplitter::Split(buffer, stream.size(), [](int32_t, auto) {});
  EXPECT_EQ(r.kept, 1u);
  EXPECT_EQ(buffer[0], 9);
}

TEST(FrameSplitter, BadLengthsStopTheStream) {
  struct Case {
    int32_t length;
    FrameSplitter::Error error;
  };
  // Capacity 64: the longest frame that fits has length 60.
  for (const Case& c : {Case{1, FrameSplitter::Error::LengthTooShort},
                        Case{3, FrameSplitter::Error::LengthTooShort},
                        Case{61, FrameSplitter::Error::LengthTooLong},
                        Case{INT32_MAX, FrameSplitter::Error::LengthTooLong}}) {
    // A good frame stands on each side of the bad one: the first must arrive and the last must
    // not, because after a bad length the next frame's start is unknown.
    const Bytes stream = Concat({ScriptedPeer::RawFrame(4, 1), ScriptedPeer::RawFrame(c.length, 2),
                                 ScriptedPeer::RawFrame(4, 3)});
    FrameSplitter::Error error = FrameSplitter::Error::None;
    EXPECT_EQ(Feed(stream, {}, 64, &error), (std::vector<Got>{{1, {}}})) << c.length;
    EXPECT_EQ(error, c.error) << c.length;
  }
  // Exactly as long as the buffer allows.
  const Bytes full = ScriptedPeer::RawFrame(60, 7, Bytes(56, 0xAB));
  // 4 + 60 bytes fill the buffer of 64 exactly; after the cut, 30 bytes are kept and the other 34
  // end at its last byte.
  EXPECT_EQ(Feed(full, {30}, 64), (std::vector<Got>{{7, Bytes(56, 0xAB)}}));
}

}  // namespace
