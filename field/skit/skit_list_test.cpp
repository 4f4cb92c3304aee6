/*
 * Builds small skit lists as byte images, loads them into the one global map and checks the
 * answers of the label queries, the seen flags and the completion rate. Damaged and cut images go
 * straight to ChatListSetup, while good ones are loaded through SkitGuard. Since the map, the
 * game-data hooks and the download source are global, tests that replace the hooks or the source
 * put them back at their end. The download test feeds GetDLContents from two globals instead of a
 * real scan.
 */
#include "field/skit/skit_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "field/skit/skit_test_util.h"
#include "game/online/game_flags.h"
#include "ui/text/string_dic.h"

namespace {

// Records 0 and 2 share the label VC001 but differ in seen number (1 and 5) and kind (0 and 2), so
// a query shows which of them was indexed. Record 1 carries distinct values for the field getters.
tools::SkitListDesc ThreeSkits() {
  tools::SkitListDesc d;
  d.records = {SkitRecord("VC001", 1, 0, 3), SkitRecord("VC002", 2, 1, 1), SkitRecord("VC001", 5, 2, 2)};
  d.records[1].subNumber = 7;
  d.records[1].partyMask = 0x5;
  d.records[1].flags = 0x10;
  d.records[1].firstProgress = 100;
  d.records[1].lastProgress = 200;
  d.schedule = {{0, 1000, {0, 1, 2}}};
  return d;
}

TEST(SkitList, HeaderFieldsAndDuplicateLabels) {
  SkitGuard g;
  ASSERT_TRUE(g.Load(ThreeSkits()));
  const tools::Bytes image = tools::WriteSkitList(ThreeSkits());
  // Count at 12; tables at 16, 24, 32, 40, 48; strings at 52.
  EXPECT_EQ(base::LoadU32LE(image.data() + 12), 3u);
  // The record table starts right behind the 56-byte header, which the damage offsets of the next
  // test rely on.
  EXPECT_EQ(base::LoadU32LE(image.data() + 16), 56u);
  EXPECT_EQ(GetChatEntryCount(), 3);
  // The later record of a label is the one indexed.
  EXPECT_EQ(GetChatSeenNumber("VC001"), 5);
  EXPECT_EQ(GetChatKind("VC001"), 2);
  EXPECT_EQ(GetChatSubNumber("VC002"), 7);
  EXPECT_EQ(GetChatPartyMask("VC002"), 5u);
  EXPECT_TRUE(IsChatMarked("VC002"));
  EXPECT_EQ(GetChatFirstProgress("VC002"), 100u);
  EXPECT_EQ(GetChatLastProgress("VC002"), 200u);
  EXPECT_EQ(GetChatSeenNumber("NOPE"), -1);
  EXPECT_EQ(GetChatSeenNumber(nullptr), -1);
  EXPECT_FALSE(ChatExists("NOPE"));
}

TEST(SkitList, DamagedListsAreRefusedWhole) {
  SkitGuard g;
  const tools::Bytes good = tools::WriteSkitList(ThreeSkits());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Start of record 0. The offsets added to it are those the ChatRecord getters use: 28 kind, 40
  // first set, 52 seen number, 56 label.
  const size_t rec = 56;
  const Case cases[] = {
      {"record count past the table", 12, 1000},     {"record table outside", 16, 0x7FFFFFF0},
      {"string area outside", 52, 0xFFFFFFF0},       {"kind 8", rec + 28, 8},
      {"seen number 1024", rec + 52, 1024},          {"set index past the table", rec + 40, 5},
      {"label past the strings", rec + 56, 0x10000},
  };
  for (const Case& c : cases) {
    tools::Bytes bad = good;
    // The first set and the label offset are 64-bit fields, so this replaces their low half only.
    base::StoreU32LE(bad.data() + c.at, c.value);
    EXPECT_FALSE(ChatListSetup(bad)) << c.what;
    EXPECT_FALSE(GetChatFileMap().Loaded()) << c.what;
    EXPECT_EQ(GetChatEntryCount(), 0) << c.what;
    // The damage sits in the header or in record 0, so VC002 itself is intact; it must be missing
    // because the list is refused as a whole.
    EXPECT_FALSE(ChatExists("VC002")) << c.what;
  }
  // A label with a path separator is kept out of the index, not refused.
  tools::SkitListDesc d = ThreeSkits();
  d.records[0].label = "../x";
  d.records[2].label = "VC003";
  ASSERT_TRUE(g.Load(d));
  EXPECT_FALSE(ChatExists("../x"));
  EXPECT_TRUE(ChatExists("VC003"));
  // Truncated: every shorter prefix is refused, never read past.
  const size_t strings = base::LoadU32LE(good.data() + 52);
  for (size_t n = 0; n < good.size(); ++n) {
    const bool ok = ChatListSetup(tools::Bytes(good.begin(), good.begin() + long(n)));
    // A cut before the string area leaves its offset outside the file. A cut exactly at its start
    // passes the offset check, but then no label has a terminator. Longer cuts are run without
    // asserting their result.
    if (n <= strings) EXPECT_FALSE(ok) << n;
  }
}

TEST(SkitList, CompletionRateWithSharedNumbersAndKindSeven) {
  SkitGuard g;
  tools::SkitListDesc d;
  d.records = {SkitRecord("A", 1), SkitRecord("B", 1), SkitRecord("C", 2), SkitRecord("D", 3, 7), SkitRecord("E", 4)};
  d.records[4].flags = 0x1;  // not indexed, not counted
  ASSERT_TRUE(g.Load(d));
  // With no flag set B is not folded into A, so this is 0 of 3.
  EXPECT_FLOAT_EQ(GetChatCompletionRate(), 0.0f);
  // 4 labels; kind 7 leaves 3; B shares A's number after A was counted: 2.
  GetGameData().SetChatSeen(1, true);
  EXPECT_FLOAT_EQ(GetChatCompletionRate(), 50.0f);
  GetGameData().SetChatSeen(2, true);
  // A and C are counted, B is dropped for A's number and D for its kind: 2 of 4 - 1 - 1.
  EXPECT_FLOAT_EQ(GetChatCompletionRate(), 100.0f);
}

TEST(SkitList, NoCountableSkitIsNoCompletion) {
  SkitGuard g;
  InitAchievementFlags();
  game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
  game::state::GameDataHooks mine = hooks;
  // The hook lets the game data ask for the rate when a flag is set; flag 44 is raised from that.
  mine.chatCompletionRate = GetChatCompletionRate;
  game::state::SetGameDataHooks(mine);
  // Only a kind-7 skit: nothing counts, and 0 seen of 0 is a rate of 0,
  // not 0 / 0 taken as 100 % (which would unlock the achievement).
  tools::SkitListDesc d;
  d.records = {SkitRecord("A", 1, 7)};
  ASSERT_TRUE(g.Load(d));
  // No record has number 5; the call is there to run the achievement test on an empty total.
  SetChatSeen(5, true);
  EXPECT_FLOAT_EQ(GetChatCompletionRate(), 0.0f);
  EXPECT_EQ(game::online::GetFlag(44), 0);
  game::state::SetGameDataHooks(hooks);
}

TEST(SkitList, SeenFlagsAndAchievement) {
  SkitGuard g;
  InitAchievementFlags();
  game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
  game::state::GameDataHooks mine = hooks;
  mine.chatCompletionRate = GetChatCompletionRate;
  game::state::SetGameDataHooks(mine);
  tools::SkitListDesc d;
  d.records = {SkitRecord("A", 1), SkitRecord("B", 2)};
  ASSERT_TRUE(g.Load(d));
  // -1 sets all without the achievement test.
  SetChatSeen(-1, true);
  EXPECT_TRUE(IsChatSeen(1023));
  EXPECT_EQ(game::online::GetFlag(44), 0);
  // Clears the flags again, so that the single calls below start from 0 of 2 and pass through 50
  // %.
  SetChatSeen(-1, false);
  SetChatSeen(1, true);
  EXPECT_EQ(game::online::GetFlag(44), 0);
  SetChatSeen(2, true);  // a single bit reaching 100 %
  EXPECT_EQ(game::online::GetFlag(44), 1);
  // Numbers outside 0-1023 are ignored.
  SetChatSeen(1024, true);
  SetChatSeen(-5, true);
  EXPECT_FALSE(IsChatSeen(1024));
  EXPECT_FALSE(IsChatSeen(-5));
  game::state::SetGameDataHooks(hooks);
}

// ChatDLSource holds plain function pointers, so the lambdas cannot capture and their data has to
// live at namespace scope.
std::vector<ChatDLItem> gItems;
bool gScanning = false;

TEST(SkitList, DownloadedSkits) {
  SkitGuard g;
  tools::SkitListDesc d;
  d.records = {SkitRecord("A", 1)};
  ASSERT_TRUE(g.Load(d));
  ChatDLItem item;
  item.handle = 42;
  item.valid = true;
  item.label = "DL01";
  item.number = "12";
  item.subNumber = "3";
  item.uniqueId = "7";
  item.nameJ = "J";
  item.nameE = "Downloaded title";
  // Two items that must be skipped: one with an id just past 1023, one whose label the list
  // already uses.
  ChatDLItem bad = item;
  bad.label = "DL02";
  bad.uniqueId = "1024";
  ChatDLItem taken = item;
  taken.label = "A";
  gItems = {item, bad, taken};
  SetChatDLSource({[] { return gScanning; }, [] { return gItems; }});
  gScanning = true;
  GetDLContents();
  EXPECT_EQ(GetDownloadedChatCount(), 0);  // not during a scan
  gScanning = false;
  GetDLContents();
  GetDLContents();  // twice adds once
  ASSERT_EQ(GetDownloadedChatCount(), 1);
  uint64_t handle = 0;
  EXPECT_STREQ(GetDownloadedChat(0, &handle), "DL01");
  EXPECT_EQ(handle, 42u);
  EXPECT_EQ(GetDownloadedChat(1, nullptr), nullptr);
  EXPECT_EQ(GetChatFlags("DL01"), 0x100012u);
  EXPECT_EQ(GetChatOrder("DL01"), 12);
  EXPECT_EQ(GetChatSubNumber("DL01"), 3);
  EXPECT_EQ(GetChatSeenNumber("DL01"), 7);
  EXPECT_TRUE(IsChatDownloaded("DL01"));
  // Id 7 gives title text 255000 + 7.
  EXPECT_STREQ(GetChatTitleText("DL01"), GetTextById(255007));
  EXPECT_NE(GetTextById(305007), nullptr);
  // Downloaded records do not count toward completion.
  SetChatSeen(1, true);
  // Two labels are indexed, but the downloaded one is taken off the total: 1 of 1, not 1 of 2.
  EXPECT_FLOAT_EQ(GetChatCompletionRate(), 100.0f);
  GetChatFileMap().RemoveDownloaded();
  EXPECT_EQ(GetDownloadedChatCount(), 0);
  EXPECT_FALSE(ChatExists("DL01"));
  // Returns to the live scan, so later tests do not read gItems.
  SetChatDLSource({});
}

TEST(SkitList, PackSuffix) {
  // The values stand on both sides of each end of the range 1 to 10.
  EXPECT_STREQ(ChatPackSuffix(0), "J");
  EXPECT_STREQ(ChatPackSuffix(1), "US");
  EXPECT_STREQ(ChatPackSuffix(10), "US");
  EXPECT_STREQ(ChatPackSuffix(11), "J");
  EXPECT_STREQ(ChatPackSuffix(-1), "J");
}

}  // namespace
