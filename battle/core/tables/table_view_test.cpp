// The family's views over sets written by the pack writer: lists by index
// and by id, names, set lookup, the fix-up, and the sets the load refuses.
#include "battle/core/tables/table_view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/fps4_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// Builds an SK record at the table's minimum length of 68 bytes, with the number at +4, the id at
// +8 and the name at +12. These are the offsets the SK layout in tables.cpp gives, so the two must
// change together.
tools::BtlRec Skill(uint32_t id, const std::string& name, uint32_t number = 0) {
  BtlRec r(68);
  r.U32(4, number).U32(8, id).Text(12, name);
  return r;
}

// Keeps a member alive while its table points into it.
struct Member {
  // The load writes text pointers into these bytes and registers sets by their address, so the
  // buffer must neither move nor be freed while lookups are made.
  tools::Bytes bytes;
  // Each table class has its own static Load, so the test passes in the one it wants. The bytes go
  // in writable because the fix-up happens in place.
  BTL::BtlLoadReport Load(BTL::BtlLoadReport (*load)(uint8_t*, size_t)) { return load(bytes.data(), bytes.size()); }
};

TEST(BtlTableView, RecordsByIndexAndByIdWithGapsAndDuplicates) {
  // The ids 0, 5, 2, 5 give a by-id list of six slots, where 1, 3 and 4 stay empty and 5 is filled
  // twice.
  Member m{tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings,
                                                             {Skill(0, "ZERO", 10), Skill(5, "FIVE", 15),
                                                              Skill(2, "TWO", 12), Skill(5, "LATER_FIVE", 25)})}})};
  ASSERT_TRUE(m.Load(BTL::CKz5BtlFileSK::Load));
  using SK = BTL::CKz5BtlFileSK;
  EXPECT_EQ(SK::GetCount(), 4u);
  EXPECT_EQ(SK::GetRecordById(3), nullptr);
  EXPECT_EQ(SK::GetRecordById(1), nullptr);
  // Id 6 lies just past the end of the by-id list, whereas 3 and 1 are empty slots inside it. Both
  // cases must answer null.
  EXPECT_EQ(SK::GetRecordById(6), nullptr);
  EXPECT_EQ(SK::GetNoById(3), 0xFFFFFFFFu);
  EXPECT_EQ(SK::GetNoById(2), 12u);
  // The later of two records of id 5 answers by id; both stay by index.
  EXPECT_EQ(SK::GetRecordById(5), SK::GetRecordByIndex(3));
  // BtlText reads a pointer, so this holds only after the load has fixed up the field. The earlier
  // record of id 5 can still be reached here by its index.
  EXPECT_STREQ(BTL::BtlText(SK::GetRecordByIndex(1), 12), "FIVE");
  EXPECT_EQ(SK::GetRecordByIndex(4), nullptr);
  // Names compare whole.
  EXPECT_EQ(SK::FindRecordByName("TWO"), SK::GetRecordByIndex(2));
  EXPECT_EQ(SK::FindRecordByName("TW"), nullptr);
  // A prefix and a change of case both miss, because names are matched byte for byte.
  EXPECT_EQ(SK::FindRecordByName("two"), nullptr);
  EXPECT_EQ(SK::GetNoByName("ZERO"), 10u);
  EXPECT_EQ(SK::GetNoByName("NONE"), 0xFFFFFFFFu);
  EXPECT_TRUE(SK::CheckMagic("Z5BTSK  "));
}

TEST(BtlTableView, ByIdListHoldsLargestIdPlusOne) {
  Member m{tools::WriteBtlMember(
      {{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(0, "A"), Skill(5, "B"), Skill(2, "C")})}})};
  ASSERT_TRUE(m.Load(BTL::CKz5BtlFileSK::Load));
  BTL::CKz5BtlFileSK view;
  // The class's global view is protected, so the test binds a view of its own to the same set to
  // look at the lists directly.
  view.Bind(BTL::CKz5BtlFileSK::FindSet("ALL"));
  // The largest id is 5, not the record count of 3, and it sets the size: slots 0 to 5 make six.
  ASSERT_EQ(view.View().byId.size(), 6u);
  for (size_t id : {1u, 3u, 4u}) EXPECT_EQ(view.View().byId[id], nullptr) << id;
}

TEST(BtlTableView, CheckMagicComparesEightBytes) {
  EXPECT_TRUE(BTL::CKz5BtlFileEMST::CheckMagic("Z5BTEMST"));
  EXPECT_FALSE(BTL::CKz5BtlFileEMST::CheckMagic("Z5BTEFF "));
  // Null is answered before any bytes are compared.
  EXPECT_FALSE(BTL::CKz5BtlFileEMST::CheckMagic(nullptr));
  EXPECT_TRUE(BTL::CKz5BtlFileAS::CheckMagic("Z5BTAS  "));
  // Short codes are padded with spaces to eight characters. This one differs from the AS magic
  // only in its seventh character, so a comparison of the code letters alone would accept it.
  EXPECT_FALSE(BTL::CKz5BtlFileAS::CheckMagic("Z5BTASX "));
}

TEST(BtlTableView, SetLookupIsExactAndTheFirstOfANameWins) {
  const tools::Bytes first = tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(1, "FIRST")});
  const tools::Bytes second = tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(1, "SECOND")});
  // The two sets named Bok differ only in their text, which lets the checks below tell which one
  // was registered.
  Member m{tools::WriteBtlMember({{"Bok", first}, {"Bok", second}, {"ALL", first}})};
  ASSERT_TRUE(m.Load(BTL::CKz5BtlFileSK::Load));
  const uint8_t* set = BTL::CKz5BtlFileSK::FindSet("Bok");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(BTL::CKz5BtlFileSK::FindSet("BOK"), nullptr);
  EXPECT_EQ(BTL::CKz5BtlFileSK::FindSet("Bo"), nullptr);
  EXPECT_EQ(BTL::CKz5BtlFileSK::FindSet(nullptr), nullptr);
  BTL::CKz5BtlFileSK view;
  view.Bind(set);
  EXPECT_STREQ(BTL::BtlText(view.FirstRecord(), 12), "FIRST");
  // The second set of the name stays as stored: its text field is an offset.
  const uint8_t* secondInMember = nullptr;
  // A fix-up would overwrite the 8-byte name field, so finding the original bytes again shows the
  // set was left alone. Adding to the position, rather than subtracting the sizes, keeps the
  // unsigned bound from wrapping when the member is the smaller.
  for (size_t at = 0; at + second.size() <= m.bytes.size(); ++at)
    if (std::memcmp(&m.bytes[at], second.data(), second.size()) == 0) secondInMember = &m.bytes[at];
  EXPECT_NE(secondInMember, nullptr) << "the second set was fixed up";
}

TEST(BtlTableView, WithoutAnAllSetLookupsAnswerNothing) {
  Member m{tools::WriteBtlMember({{"OTHER", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(1, "A")})}})};
  ASSERT_TRUE(m.Load(BTL::CKz5BtlFileSK::Load));
  using SK = BTL::CKz5BtlFileSK;
  // The load resets the global view before it looks for ALL, so records of an earlier load cannot
  // show through here.
  EXPECT_EQ(SK::GetCount(), 0u);
  EXPECT_EQ(SK::GetRecordByIndex(0), nullptr);
  EXPECT_EQ(SK::GetRecordById(1), nullptr);
  EXPECT_EQ(SK::FindRecordByName("A"), nullptr);
  EXPECT_EQ(SK::GetNoById(1), 0xFFFFFFFFu);
  EXPECT_EQ(SK::GetNoByName("A"), 0xFFFFFFFFu);
  // Only the global view depends on ALL. A set of another name is still registered and can be
  // bound by a view.
  EXPECT_NE(SK::FindSet("OTHER"), nullptr);
  // No member at all: empty, nothing refused.
  EXPECT_TRUE(SK::Load(nullptr, 0));
  // Each load clears the map first, so even an empty load drops the sets registered before it.
  EXPECT_EQ(SK::FindSet("OTHER"), nullptr);
}

TEST(BtlTableView, RecordsOfUnequalLengthAreWalkedByTheirLengthWords) {
  BtlRec longer = Skill(7, "LONG");
  // Writing four bytes at +200 stretches the record from 68 to 204 bytes.
  longer.U32(200, 0xABCD);
  Member m{tools::WriteBtlMember(
      {{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(3, "A"), longer, Skill(9, "B")})}})};
  ASSERT_TRUE(m.Load(BTL::CKz5BtlFileSK::Load));
  const uint8_t* r1 = BTL::CKz5BtlFileSK::GetRecordByIndex(1);
  // The next record starts 204 bytes on. Stepping by the table's minimum of 68 would land inside
  // the long record.
  EXPECT_EQ(BTL::CKz5BtlFileSK::GetRecordByIndex(2), r1 + 204);
  EXPECT_EQ(BTL::BtlU32(BTL::CKz5BtlFileSK::GetRecordByIndex(2), 8), 9u);
}

// Every damaged form refuses its set, which is then as if absent; the reason
// names what failed.
TEST(BtlTableView, DamagedSetsAreRefusedWithTheirReason) {
  // The delta makes the header's count disagree with the records written. The walk then takes the
  // bytes after the last record for another one, and what they hold decides which check fails, so
  // that case expects only the word "record".
  auto set = [](std::vector<BtlRec> recs, int32_t delta = 0) {
    return tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, recs, {}, delta);
  };
  BtlRec shortLength = Skill(1, "A");
  // A length of 2 does not even cover the length word itself.
  shortLength.lengthWord = 2;
  BtlRec past = Skill(1, "A");
  past.lengthWord = 5000;
  BtlRec hugeId = Skill(70000, "A");
  tools::Bytes cutHeader = set({Skill(1, "A")});
  // A set with strings has a 16-byte header, so ten bytes cut it off before the string area's
  // offset.
  cutHeader.resize(10);
  tools::Bytes areaInRecords = set({Skill(1, "A")});
  // The only record covers bytes 16 to 83, so a string area at 20 would overlap it.
  base::StoreU32LE(&areaInRecords[12], 20);
  tools::Bytes badText = set({Skill(1, "A")});
  // The first record starts at 16 and its name field sits at +12 inside it. The field still holds
  // an offset at this point, and 999 is far beyond the few bytes of text.
  base::StoreU64LE(&badText[16 + 12], 999);
  tools::Bytes noNul = set({Skill(1, "ABC")});
  // Dropping the last byte takes the terminator off the only string.
  noNul.pop_back();
  struct Case {
    const char* name;
    tools::Bytes bytes;
    const char* reason;
  } cases[] = {
      {"header", cutHeader, "set shorter than its header"},
      {"length below 4", set({shortLength}), "record length below 4"},
      {"past the set", set({past}), "record runs past the end of its set"},
      {"short record", set({BtlRec(40).U32(8, 1)}), "record shorter than its table's fields"},
      {"count past the records", set({Skill(1, "A")}, 3), "record"},
      {"id of 65536", set({hugeId}), "record id of 65536 or more"},
      {"string area inside the records", areaInRecords, "string area not after the records"},
      {"text outside the area", badText, "text offset outside the string area"},
      {"text without NUL", noNul, "text without its terminating NUL"},
  };
  for (const Case& c : cases) {
    Member m{tools::WriteBtlMember({{"ALL", c.bytes}, {"GOOD", set({Skill(2, "B")})}})};
    const BTL::BtlLoadReport report = m.Load(BTL::CKz5BtlFileSK::Load);
    // This must stop the test on failure, because the next lines read the first refusal.
    ASSERT_EQ(report.refused.size(), 1u) << c.name;
    EXPECT_EQ(report.refused[0].file, "ALL") << c.name;
    EXPECT_NE(report.refused[0].what.find(c.reason), std::string::npos) << c.name << ": " << report.refused[0].what;
    EXPECT_EQ(BTL::CKz5BtlFileSK::FindSet("ALL"), nullptr) << c.name;
    EXPECT_EQ(BTL::CKz5BtlFileSK::GetCount(), 0u) << c.name;
    // A refusal concerns one set alone: its neighbour in the same member stays usable.
    EXPECT_NE(BTL::CKz5BtlFileSK::FindSet("GOOD"), nullptr) << c.name;
  }
}

TEST(BtlTableView, InnerCountsMustFitTheirRecords) {
  // An arte whose learner count runs past its record, an attachment whose
  // entries do, an attack shape whose windows do and a map whose cells do.
  BtlRec arte(392);
  // Learners are 4 bytes each from +392, where this record ends, so a count of 3 would need 404
  // bytes.
  arte.U32(8, 1).Text(12, "A").Text(20, "S").U32(388, 3);
  BtlRec atch(24);
  // One 28-byte entry from +24 would need 52 bytes, and the record has 24.
  atch.U32(8, 1).Text(12, "A").U32(20, 1);
  BtlRec shape(48);
  // One 12-byte window from +48 would need 60 bytes, and the record has 48.
  shape.U32(44, 1);
  BtlRec map(24 + 40 * 4);
  // A 2 by 3 map has six cells and needs 24 + 6 * 40 = 264 bytes, but there is room for four.
  map.I32(12, 2).I32(16, 3);
  struct Case {
    const char* name;
    BTL::BtlLoadReport (*load)(uint8_t*, size_t);
    tools::Bytes set;
  } cases[] = {
      {"MA learners", BTL::CKz5BtlFileMA::Load, tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, {arte})},
      {"ATCH entries", BTL::CKz5BtlFileATCH::Load, tools::WriteBtlSet("Z5BTATCH", BtlShape::kStrings, {atch})},
      {"AT windows", BTL::CKz5BtlFileAT::Load, tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, {shape})},
      {"XTMM cells", BTL::CKz5BtlFileXTMM::Load, tools::WriteBtlSet("Z5BTXTMM", BtlShape::kPlain, {map})},
  };
  for (const Case& c : cases) {
    Member m{tools::WriteBtlMember({{"ALL", c.set}})};
    // AT and XTMM bind no global view, so the report is the one result that can be checked the
    // same way for all four tables.
    const BTL::BtlLoadReport report = m.Load(c.load);
    ASSERT_EQ(report.refused.size(), 1u) << c.name;
    EXPECT_NE(report.refused[0].what.find("past"), std::string::npos) << c.name << ": " << report.refused[0].what;
  }
}

TEST(BtlTableView, SetsSharingTheirBytesAreFixedUpOnce) {
  // Two names for one set's bytes: fixing both up would add the string area
  // twice, so the second is refused.
  const tools::Bytes set = tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, {Skill(1, "ONE")});
  Member m{tools::WriteBtlMember({{"ALL", set}, {"B", {}}})};
  // Point entry 1 at entry 0's data: the entry table follows the 28-byte header.
  base::ByteView pack(m.bytes.data(), m.bytes.size());
  const uint32_t entrySize = base::LoadU16BE(&m.bytes[16]);
  const uint32_t table = base::LoadU32BE(&m.bytes[8]);
  // Only the offset and size are copied, so the entries keep their separate names and the load
  // meets the same bytes twice.
  std::memcpy(&m.bytes[table + entrySize], &m.bytes[table], 8);  // offset and size
  const BTL::BtlLoadReport report = m.Load(BTL::CKz5BtlFileSK::Load);
  ASSERT_EQ(report.refused.size(), 1u);
  EXPECT_EQ(report.refused[0].file, "B");
  // The refusal of B must leave the first set working, with its text pointer computed exactly
  // once.
  EXPECT_STREQ(BTL::BtlText(BTL::CKz5BtlFileSK::GetRecordById(1), 12), "ONE");
}

}  // namespace

namespace {

TEST(BtlTableView, AnArchiveOfBillionsOfEmptyEntriesIsNotWalked) {
  // Entries without fields take no bytes, so any count fits the entry
  // table; none of them has data.
  auto endless = [] {
    tools::Fps4Options o;
    // With no field bits set, an entry has no offset and takes no room in the table.
    o.fieldMask = 0;
    tools::Fps4Entry e;
    e.name = "ALL";
    e.data = {1, 2, 3};
    tools::Bytes member = tools::WriteFps4({e}, o).pack;
    // The big-endian word at +4 is the entry count. A loop that trusted it would run more than
    // four billion times.
    base::StoreU32BE(&member[4], 0xFFFFFFFFu);
    return member;
  };
  tools::Bytes sk = endless(), scripts = endless(), ef = endless();
  // An archive without data counts as empty rather than damaged, so nothing is reported as
  // refused.
  EXPECT_TRUE(BTL::CKz5BtlFileSK::Load(sk.data(), sk.size()));
  EXPECT_EQ(BTL::CKz5BtlFileSK::FindSet("ALL"), nullptr);
  EXPECT_TRUE(BTL::LoadBtlScriptArchive(scripts.data(), scripts.size()));
  EXPECT_TRUE(BTL::CKz5BtlFileEF::Load(ef.data(), ef.size()));
}

}  // namespace
