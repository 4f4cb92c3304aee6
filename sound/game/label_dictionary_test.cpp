/*
 * Checks label hashing, the sound-effect dictionary, the parsing of label tables and the loading
 * of a pack's voice labels. Hashes are compared with fixed values, and tables are built in memory
 * by the bank writer and then damaged or cut short to see them refused. The sound-effect test
 * fills a dictionary of its own, while the voice test works on the shared one and unloads its
 * labels again at the end.
 */
#include "sound/game/label_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/game/anchors/label_anchors.h"
#include "tools/sound_bank_writer.h"

namespace {

// The values fit h = h * 137 + c with signed characters: "ab" is 97 * 137 + 98 = 13387, and "abc"
// is 13387 * 137 + 99 = 1834118. The byte 0xE9 counts as -23, and the text after an embedded zero
// is ignored.
TEST(LabelHash, Examples) {
  struct Case {
    std::string label;
    uint32_t hash, bucket;
  };
  for (const Case& c : {Case{"abc", 1834118, 42}, Case{"a", 97, 0}, Case{"", 0, 0}, Case{"\xE9", uint32_t(-23), 0},
                        Case{std::string("ab\0cd", 5), 13387, 1}}) {
    uint32_t h = KW::UTIL::HashMap::LabelHash(c.label);
    EXPECT_EQ(h, c.hash) << c.label;
    // The bucket given for "\xE9" is only a filler; its real one is checked after the loop.
    if (c.label != "\xE9") EXPECT_EQ(sound::game::LabelBucketOf(h), c.bucket) << c.label;
  }
  EXPECT_EQ(sound::game::LabelBucketOf(uint32_t(-23)), uint32_t(-23) % 97);
}

// Random labels with bytes above 127, hashed by Python.
TEST(LabelHash, MatchesThePythonReference) {
  for (const auto& a : sound::game::anchors::kLabelAnchors) {
    uint32_t h = KW::UTIL::HashMap::LabelHash(a.label);
    EXPECT_EQ(h, a.hash) << a.label;
    EXPECT_EQ(sound::game::LabelBucketOf(h), a.bucket) << a.label;
  }
}

TEST(SeLabels, FirstRegistrationWinsAndRemovalNeedsItsBank) {
  KW::CSeLabelDictionary d;
  ASSERT_TRUE(d.Init());
  EXPECT_EQ(d.Find("SEL_NONE"), nullptr);
  ASSERT_NE(d.Add("SEL_A", 3, 7), nullptr);
  // The second bank gets the first bank's entry back, so its own Remove below must not take the
  // label away.
  const SeLabelEntry* again = d.Add("SEL_A", 4, 9);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->bank, 3);
  d.Remove("SEL_A", 4);
  EXPECT_NE(d.Find("SEL_A"), nullptr);
  d.Remove("SEL_A", 3);
  EXPECT_EQ(d.Find("SEL_A"), nullptr);
  // The 4097th distinct label finds no room until one leaves.
  for (uint32_t i = 0; i < KW::CSeLabelDictionary::kEntries; ++i)
    ASSERT_NE(d.Add("L" + std::to_string(i), 1, int32_t(i)), nullptr) << i;
  // SEL_A gave its entry back, so the 4096 labels use up the pool exactly; removing L17 then frees
  // the one that ONE_MORE takes.
  EXPECT_EQ(d.Add("ONE_MORE", 1, 0), nullptr);
  d.Remove("L17", 1);
  EXPECT_NE(d.Add("ONE_MORE", 1, 0), nullptr);
  EXPECT_EQ(d.Find("L4095")->sound, 4095);
  // Full buckets (about 42 entries each) find every label at its own place,
  // after one was removed from the middle of its bucket.
  for (uint32_t i = 0; i < KW::CSeLabelDictionary::kEntries; ++i) {
    if (i == 17) continue;
    const SeLabelEntry* e = d.Find("L" + std::to_string(i));
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->sound, int32_t(i));
  }
  EXPECT_EQ(d.Find("L17"), nullptr);
  EXPECT_EQ(d.Find("ONE_MORE")->sound, 0);
}

TEST(LabelTables, ByteOrderAndBounds) {
  tools::Bytes be = tools::WriteLabelTable({"A", "B"}, true, true);
  LabelTable t;
  ASSERT_TRUE(LabelTable::Attach(&t, be.data(), be.size()));
  EXPECT_EQ(LabelTable::GetCount(&t), 2u);
  EXPECT_EQ(LabelTable::GetRecord(&t, 1), "B");
  // An index equal to the count is already out of range.
  EXPECT_EQ(LabelTable::GetRecord(&t, 2), "");
  tools::Bytes elbp = tools::WriteLabelTable({"A"}, false, false);
  // Only the "SLBP" form is swapped, so the other magic in big-endian order is refused.
  std::memcpy(elbp.data(), "ELBP", 4);
  EXPECT_FALSE(LabelTable::Attach(&t, elbp.data(), elbp.size()));
  tools::Bytes shortBlock = tools::WriteLabelTable({"A", "B"}, false, false);
  // Two records need 104 bytes, so a block one byte shorter is refused and the view is left empty.
  EXPECT_FALSE(LabelTable::Attach(&t, shortBlock.data(), shortBlock.size() - 1));
  EXPECT_EQ(LabelTable::GetCount(&t), 0u);
  // A record without a terminator is cut at 47 characters.
  tools::Bytes full = tools::WriteLabelTable({std::string(48, 'x')}, false, false);
  ASSERT_TRUE(LabelTable::Attach(&t, full.data(), full.size()));
  EXPECT_EQ(LabelTable::GetRecord(&t, 0).size(), 47u);
}

TEST(VoiceLabels, EnglishPairsAndRemovalFromAnyChannel) {
  tools::Bytes header(16, 0);
  tools::Bytes labels = tools::WriteLabelTable({"VO_HELLO", "VO_BYE", "VO_ALONE"}, false, false);
  tools::Bytes english = tools::WriteLabelTable(
      {"US_VO_BYE", "x", "y", "z", "q", "US_VO_HELLO", "r", "s", "t", "US_VO_HELLO", "VO_ALONE"}, true, false);
  VoiceLabelTable holder;
  ASSERT_TRUE(LoadVoiceLabelTable(&holder, header.data(), header.size(), "sim:/stream/test.wob", labels.data(),
                                  labels.size(), english.data(), english.size(), 3));
  KW::CVoiceLabelDictionary* d = GetVoiceLabelDictionary();
  ASSERT_NE(d->Find("VO_HELLO"), nullptr);
  // "US_VO_HELLO" stands at records 5 and 9, and the later one wins.
  EXPECT_EQ(d->Find("VO_HELLO")->englishIndex, 9);
  EXPECT_EQ(d->Find("VO_BYE")->englishIndex, 0);
  EXPECT_EQ(d->Find("VO_ALONE")->englishIndex, -1);  // no "US_" prefix pairs nothing
  EXPECT_EQ(d->Find("VO_BYE")->channel, 3);
  EXPECT_EQ(GetVoiceLabelCount(&holder), 3u);
  d->Remove("VO_BYE");  // from any channel
  EXPECT_EQ(d->Find("VO_BYE"), nullptr);
  // VO_BYE is already gone; the unload passes over its hash and removes the other two.
  UnloadVoiceLabelTable(&holder);
  EXPECT_EQ(d->Find("VO_HELLO"), nullptr);
  EXPECT_EQ(GetVoiceLabelCount(&holder), 0u);
  // One character over the limit of 127.
  std::string longPath(128, 'p');
  EXPECT_FALSE(LoadVoiceLabelTable(&holder, header.data(), header.size(), longPath.c_str(), labels.data(),
                                   labels.size(), nullptr, 0, 1));
}

}  // namespace
