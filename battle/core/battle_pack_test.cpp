// The pack's members reach their tables by index, a member stored twice
// frees its first copy, damaged members and packs are refused with their
// reason, and the resident effect range.
#include "battle/core/battle_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/core/fsm/heap.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_btl_pack.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// One set per member, named "ALL" (or "BOK" for the per-unit tables), each
// with a record of id 1, so each table answers only from its own member.
std::vector<tools::Bytes> Members() {
  // Builds a member with one set "ALL" and one record. The offset of the id differs between
  // tables, so it is passed in, and each offset in `texts` gets a short string.
  auto strings = [](const char* magic, uint32_t size, uint32_t idAt, std::initializer_list<uint32_t> texts) {
    BtlRec r(size);
    r.U32(idAt, 1);
    for (uint32_t t : texts) r.Text(t, "X");
    return tools::WriteBtlMember({{"ALL", tools::WriteBtlSet(magic, BtlShape::kStrings, {r})}});
  };
  // The same for tables without text, under the set name "BOK" that Answers binds to.
  auto plain = [](const char* magic, uint32_t size, uint32_t idAt) {
    BtlRec r(size);
    r.U32(idAt, 1);
    return tools::WriteBtlMember({{"BOK", tools::WriteBtlSet(magic, BtlShape::kPlain, {r})}});
  };
  // The slots follow the order of the loader table in battle_pack.cpp, so m[10] must be the SK
  // data. A new member needs a slot here and a case in Answers.
  std::vector<tools::Bytes> m(24);
  // The second list holds one 40-byte record, which is what makes SubCount() return 1 in Answers.
  m[0] = tools::WriteBtlMember(
      {{"BOK", tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {BtlRec(24).U32(4, 1)}, {BtlRec(40)})}});
  m[1] = plain("Z5BTAT  ", 48, 4);
  m[2] = plain("Z5BTSL  ", 32, 4);
  // The three bytes matter: Answers recognises this script by its size of 3.
  m[3] = tools::WriteBtlArchive({{"AI_BOK", {1, 2, 3}}});
  m[4] = strings("Z5BTMA  ", 392, 8, {12, 20});
  m[5] = strings("Z5BTEMST", 328, 28, {12, 20, 32, 232, 248});
  m[6] = strings("Z5BTEMGP", 220, 12, {16});
  m[7] = strings("Z5BTEMEG", 64, 12, {16});
  m[8] = strings("Z5BTAS  ", 72, 8, {12});
  m[9] = tools::WriteBtlArchive({{"BTL_COMMON", {7}}});
  m[10] = strings("Z5BTSK  ", 68, 8, {12});
  m[11] = tools::WriteBtlMember(
      {{"ALL", tools::WriteBtlSet("Z5BTTA  ", BtlShape::kStrategy, {BtlRec(388).U32(4, 1).Text(8, "X")}, {})}});
  BtlRec bs(380);
  bs.U32(4, 1);
  for (uint32_t t : {8u, 132u, 140u, 148u, 156u, 196u, 204u}) bs.Text(t, "");
  m[12] = tools::WriteBtlMember({{"BOK", tools::WriteBtlSet("Z5BTBS  ", BtlShape::kStrings, {bs})}});
  tools::EfRow ef;
  ef.number = 1;
  ef.name = "ef";
  m[13] = tools::WriteBtlMember({{"ALL", tools::WriteEfSet({ef})}});
  m[14] = tools::WriteBtlMember({{"ALL", tools::WriteBgSet({{1, "st", ""}})}});
  m[15] = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTLV  ", BtlShape::kPlain, {BtlRec(16180).U32(4, 1)})}});
  m[16] = strings("Z5BTGR  ", 32, 8, {12});
  m[17] = strings("Z5BTBTGR", 28, 8, {12});
  m[18] = strings("Z5BTEV  ", 36, 8, {12, 20, 28});
  m[19] = tools::WriteBtlMember(
      {{"START", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, {BtlRec(60).U32(8, 1).Text(12, "X")})}});
  m[20] = strings("Z5BTATCH", 24, 8, {12});
  m[21] = strings("Z5BTXTMA", 24, 8, {12});
  m[22] = strings("Z5BTXTMT", 164, 8, {12});
  m[23] = plain("Z5BTXTMM", 24, 8);
  return m;
}

// Whether member i's table holds its record.
bool Answers(int i) {
  using namespace BTL;
  // Takes the table type from the pointer, looks the set up through its static FindSet, binds the
  // view and asks for id 1. Once the member is emptied, the record is no longer found and the
  // result is false.
  auto bound = [](auto* view, const char* set) {
    view->Bind(std::remove_pointer_t<decltype(view)>::FindSet(set));
    return view->RecordById(1) != nullptr;
  };
  // Most cases return a record pointer that converts to bool, so null means the table has no such
  // record.
  switch (i) {
    case 0: {
      CKz5BtlFileMO v;
      return bound(&v, "BOK") && v.SubCount() == 1;
    }
    case 1: {
      CKz5BtlFileAT v;
      return bound(&v, "BOK");
    }
    case 2: {
      CKz5BtlFileSL v;
      return bound(&v, "BOK");
    }
    case 3: return FindBtlScript("AI_BOK").size() == 3;
    case 4: return CKz5BtlFileMA::GetRecordById(1);
    case 5: return CKz5BtlFileEMST::GetRecordById(1);
    case 6: return CKz5BtlFileEMGP::GetRecordById(1);
    case 7: return CKz5BtlFileEMEG::GetRecordById(1);
    case 8: return CKz5BtlFileAS::GetRecordById(1);
    case 9: return FindBtlDefEntry("BTL_COMMON");
    case 10: return CKz5BtlFileSK::GetRecordById(1);
    case 11: return CKz5BtlFileTA::GetRecordById(1);
    case 12: {
      CKz5BtlFileBS v;
      return bound(&v, "BOK");
    }
    case 13: return CKz5BtlFileEF::GetInstance()->HasRow(1);
    case 14: return CKz5BtlFileBG::GetInstance()->HasRow(1);
    // This table is asked for its first record and not for an id, so any record at all counts as
    // an answer.
    case 15: return CKz5BtlFileLV::GetFirstRecord();
    case 16: return CKz5BtlFileGR::GetRecordById(1);
    case 17: return CKz5BtlFileBTGR::GetRecordById(1);
    case 18: return CKz5BtlFileEV::GetRecordById(1);
    case 19: {
      CKz5BtlFileVA v;
      return bound(&v, "START");
    }
    case 20: return CKz5BtlFileATCH::GetRecordById(1);
    case 21: return CKz5BtlFileXTMA::GetRecordById(1);
    case 22: return CKz5BtlFileXTMT::GetRecordById(1);
    case 23: {
      CKz5BtlFileXTMM v;
      return bound(&v, "BOK");
    }
  }
  return false;
}

TEST(BtlPack, EachMemberReachesItsTable) {
  tools::Bytes pack = tools::WriteBtlPack(Members());
  const std::vector<std::string> log = BTL::LoadBtlPackImage(pack.data(), pack.size());
  // log[0] is evaluated only when the expectation fails, and then the log has at least one line.
  EXPECT_TRUE(log.empty()) << log[0];
  // The image may go: the tables read the members' own copies.
  std::fill(pack.begin(), pack.end(), 0);
  for (int i = 0; i < BTL::kBtlPackMembers; ++i)
    EXPECT_TRUE(Answers(i)) << "member " << i << " " << BTL::BtlPackMemberName(i);
  // Each member empty in turn empties only its own table.
  const std::vector<tools::Bytes> members = Members();
  // Each round empties one member, checks it and its right-hand neighbour, then stores it again so
  // that the next round starts from a full set.
  for (int i = 0; i < BTL::kBtlPackMembers; ++i) {
    BTL::StoreBtlPackMember(i, nullptr, 0, nullptr);
    EXPECT_FALSE(Answers(i)) << i;
    // The bound skips the neighbour check for the last member, 23, which has none.
    if (i + 1 < BTL::kBtlPackMembers) EXPECT_TRUE(Answers(i + 1)) << i + 1;
    BTL::StoreBtlPackMember(i, members[size_t(i)].data(), members[size_t(i)].size(), nullptr);
    EXPECT_TRUE(Answers(i)) << i;
  }
  BTL::ReleaseBtlPack();
  EXPECT_FALSE(Answers(10));
}

TEST(BtlPack, StoringAMemberTwiceFreesTheFirstCopy) {
  // Starts from empty slots, so blocks left by an earlier test cannot be freed midway and upset
  // the count.
  BTL::ReleaseBtlPack();
  const int64_t before = BTL::BtlHeapLiveBlocks();
  const std::vector<tools::Bytes> members = Members();
  BTL::StoreBtlPackMember(10, members[10].data(), members[10].size(), nullptr);
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before + 1);
  size_t size = 0;
  const uint8_t* first = BTL::GetBtlPackMember(10, &size);
  EXPECT_EQ(size, members[10].size());
  BTL::StoreBtlPackMember(10, members[10].data(), members[10].size(), nullptr);
  // The second store allocates a new block and frees the old one, so the count stays at one more
  // than before. A leaked first copy would make it two more.
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before + 1);
  EXPECT_NE(BTL::GetBtlPackMember(10, nullptr), nullptr);
  (void)first;
  EXPECT_TRUE(BTL::CKz5BtlFileSK::GetRecordById(1));
  BTL::ReleaseBtlPack();
  // Back at the starting count, which shows that the release frees the last copy too.
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before);
}

TEST(BtlPack, DamagedMembersAreNamedOnceAndTheRestLoads) {
  std::vector<tools::Bytes> members = Members();
  // A skill set whose record runs past its member.
  BtlRec past(68);
  past.U32(8, 1).Text(12, "X");
  // The record is 68 bytes long but claims 4000, so the loader must refuse it by checking the
  // claimed length against the set.
  past.lengthWord = 4000;
  members[10] = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {past})}});
  members[4] = {'j', 'u', 'n', 'k'};
  tools::Bytes pack = tools::WriteBtlPack(members);
  const std::vector<std::string> log = BTL::LoadBtlPackImage(pack.data(), pack.size());
  // Members are loaded in index order, so the line for member 4 comes before the one for member
  // 10. The assertion stops the test before missing lines are indexed.
  ASSERT_EQ(log.size(), 2u);
  // rfind with position 0 can only match at the start, which makes it a prefix test. The reason
  // after the prefix is left open for this member.
  EXPECT_EQ(log[0].rfind("btl/BTL_PACK.dat member 4 (MA): ", 0), 0u) << log[0];
  EXPECT_EQ(
      log[1].rfind("btl/BTL_PACK.dat member 10 (SK) set \"ALL\": record runs past the end of its set at offset ", 0),
      0u)
      << log[1];
  EXPECT_FALSE(Answers(4));
  EXPECT_FALSE(Answers(10));
  // Member 5 lies between the two damaged ones and must still load.
  EXPECT_TRUE(Answers(5));
  // A pack that is no archive leaves every table empty.
  tools::Bytes junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0};
  const std::vector<std::string> junkLog = BTL::LoadBtlPackImage(junk.data(), junk.size());
  // One line for the whole pack, not one for each of the 24 members.
  ASSERT_EQ(junkLog.size(), 1u);
  EXPECT_EQ(junkLog[0].rfind("btl/BTL_PACK.dat: ", 0), 0u) << junkLog[0];
  // The tables filled by the previous load must be emptied as well, not just left alone.
  for (int i = 0; i < BTL::kBtlPackMembers; ++i) EXPECT_FALSE(Answers(i)) << i;
  // A short pack fills what it has.
  members.resize(6);
  // Slot 4 still holds the junk bytes from above, so a good copy goes back in. The damaged member
  // 10 was already cut off by the resize to 6.
  members[4] = Members()[4];
  pack = tools::WriteBtlPack(members);
  // Members 6 to 23 are absent, which is not a refusal and so adds no lines.
  EXPECT_TRUE(BTL::LoadBtlPackImage(pack.data(), pack.size()).empty());
  EXPECT_TRUE(Answers(5));
  EXPECT_FALSE(Answers(10));
  BTL::ReleaseBtlPack();
}

TEST(BtlPack, EffectDataRange) {
  uint8_t block[33];
  // The range starts one byte into the array, so that `block` is a valid address just before it
  // for the lower-bound check.
  uint8_t* data = block + 1;
  // Expects no range to be set yet. It is shared state, which is why the tests that load a pack
  // end with ReleaseBtlPack and this one clears the range itself.
  EXPECT_FALSE(BTL::IsInBtlEffectData(data));
  BTL::SetBtlEffectDataRange(data, 32);
  EXPECT_TRUE(BTL::IsInBtlEffectData(data));
  // Offset 31 is the last byte of the 32, and offset 32 is the first one outside.
  EXPECT_TRUE(BTL::IsInBtlEffectData(data + 31));
  EXPECT_FALSE(BTL::IsInBtlEffectData(data + 32));
  EXPECT_FALSE(BTL::IsInBtlEffectData(nullptr));
  EXPECT_FALSE(BTL::IsInBtlEffectData(block));
  BTL::SetBtlEffectDataRange(nullptr, 0);
  EXPECT_FALSE(BTL::IsInBtlEffectData(data));
}

}  // namespace

namespace {

TEST(BtlPack, TheDemoPackLoadsWholeAndItsDamagedFormIsNamed) {
  tools::Bytes pack = tools::DemoBtlPack();
  // Comparing with an empty list, and not just asking whether the log is empty, prints the refused
  // lines when the test fails.
  EXPECT_EQ(BTL::LoadBtlPackImage(pack.data(), pack.size()), std::vector<std::string>{});
  EXPECT_NE(BTL::CKz5BtlFileLV::GetFirstRecord(), nullptr);
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetCount(), 15u) << "six skills and the skill screen's 435-443";
  EXPECT_NE(BTL::CKz5BtlFileMA::GetRecordById(347), nullptr) << "the last pad arte of character 9";
  EXPECT_FALSE(BTL::FindBtlScript("AI_COMMON").empty());
  EXPECT_FALSE(BTL::FindBtlScript("BTL_EVENT_DEFAULT").empty());
  EXPECT_NE(BTL::FindBtlDefEntry("BTL_COMMON"), nullptr);
  EXPECT_STREQ(BTL::BtlText(BTL::CKz5BtlFileEV::GetRecordById(0), 20), "BTL_EVENT_DEFAULT");
  // Each event's record names a script the archive holds: the default (a
  // field encounter's), the fight's and the countdown's.
  for (uint32_t id : {0u, 1u, 2u}) {
    const uint8_t* ev = BTL::CKz5BtlFileEV::GetRecordById(id);
    // Must be an assertion that ends the test, because the next line reads text from the record.
    ASSERT_NE(ev, nullptr) << id;
    EXPECT_FALSE(BTL::FindBtlScript(BTL::BtlText(ev, 20)).empty()) << id;
  }
  EXPECT_NE(BTL::CKz5BtlFileSL::FindSet("ACT"), nullptr) << "the slash set of the swing's clip";
  // Loads the damaged form over the good one without a release in between, so the checks below
  // also show that old contents are replaced.
  pack = tools::DemoBtlPack(true);
  const std::vector<std::string> log = BTL::LoadBtlPackImage(pack.data(), pack.size());
  ASSERT_EQ(log.size(), 1u);
  // The whole line is compared, offset included, so a change to the layout of the demo's SK set
  // will show up here.
  EXPECT_EQ(log[0], "btl/BTL_PACK.dat member 10 (SK) set \"ALL\": record runs past the end of its set at offset 84");
  // The 15 records of the first load must be gone: a refused set leaves the table empty and does
  // not fall back on earlier data.
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetCount(), 0u);
  EXPECT_NE(BTL::CKz5BtlFileLV::GetFirstRecord(), nullptr);
  BTL::ReleaseBtlPack();
}

}  // namespace
