// Character attachments: the ATCH table reader and its refusals, name
// patterns, leaf resolution through nested records (bounded), loading
// sets into the data bank, and attaching, removing and re-binding gadgets
// on a character.
#include "gfx/model/chara_attach.h"

#include <gtest/gtest.h>

#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_test_effects.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/skeleton.h"
#include "tools/attach_writer.h"
#include "tools/chr_table_writer.h"

namespace {

using chara_test::Fakes;
using tools::AttachEntryDesc;
using tools::AttachRecordDesc;
using tools::Bytes;

// The table copies the bytes, so it may outlive them. On failure an empty table comes back and the
// test can go on to report its other checks.
AttachTable Load(const Bytes& b) {
  auto t = AttachTable::Load(base::ByteView(b.data(), b.size()));
  EXPECT_TRUE(t.ok()) << t.error().ToString();
  return t.ok() ? std::move(t.value()) : AttachTable();
}

TEST(AttachTable, ReadsRecordsAndRefusesDamagedFiles) {
  // The middle record is absent, so its offset is 0. With three offsets the first record begins at
  // byte 20, its entry count is at 40 and its first entry at 44; the damage positions below rely
  // on this.
  Bytes good = tools::WriteAttachTable(
      {{true, {{"sword", "%s", 0x1015, "SWORD"}}}, {false, {}}, {true, {{"a", "HERO", 4100, "B"}}}});
  AttachTable t = Load(good);
  EXPECT_EQ(t.RecordCount(), 3);
  ASSERT_NE(t.GetRecordById(0), nullptr);
  EXPECT_STREQ(t.GetRecordById(0)->entries[0].gadgetName, "SWORD");
  EXPECT_EQ(t.GetRecordById(0)->entries[0].child, 0x1015);
  EXPECT_EQ(t.GetRecordById(1), nullptr);
  EXPECT_EQ(t.GetRecordById(3), nullptr);
  EXPECT_EQ(t.GetRecordById(-1), nullptr);

  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"bad magic", 0, 0x12345678},
      {"record count beyond file", 4, 0x40000000},
      {"record offset outside", 8, 0xFFFFFF00},
      {"entry count beyond file", 20 + 20, 1000},
      {"string offset outside", 20 + 24, 0xFFFFFF},
  };
  // Every case damages a fresh copy, so a refusal comes from that one value.
  for (const Case& c : cases) {
    Bytes bad = good;
    base::StoreU32LE(bad.data() + c.at, c.value);
    EXPECT_FALSE(AttachTable::Load(base::ByteView(bad.data(), bad.size())).ok()) << c.name;
  }
  Bytes unterminated = good;
  // The file ends with the closing zero of a string. Overwriting it makes that string run past the
  // end.
  unterminated.back() = 'X';
  EXPECT_FALSE(AttachTable::Load(base::ByteView(unterminated.data(), unterminated.size())).ok());
  // 64 characters is one more than a name may have.
  Bytes longName = tools::WriteAttachTable({{true, {{std::string(64, 'e'), "%s", 4096, "G"}}}});
  EXPECT_FALSE(AttachTable::Load(base::ByteView(longName.data(), longName.size())).ok());
  // Six bytes hold the magic but only half of the record count.
  EXPECT_FALSE(AttachTable::Load(base::ByteView(good.data(), 6)).ok());
}

TEST(AttachTable, NamesMatchWithStarsAndPatternsExpandBounded) {
  struct Match {
    const char* a;
    const char* b;
    bool match;
  } matches[] = {{"HERO", "HERO", true},    {"HE*O", "HERO", true},  {"HERO", "H*RO", true},
                 {"HERO", "HEROES", false}, {"HE*O", "HXRX", false}, {"", "", true}};
  // The stars are tried on both sides, since stored names and names asked for may each contain
  // them.
  for (const Match& m : matches) EXPECT_EQ(AttachNameMatch(m.a, m.b), m.match) << m.a << " " << m.b;
  EXPECT_FALSE(AttachNameMatch(nullptr, "A"));

  struct Format {
    const char* pattern;
    const char* argument;
    bool ok;
    const char* out;
  } formats[] = {{"%s", "HERO", true, "HERO"}, {"%s_B", "HERO", true, "HERO_B"}, {"100%%", "X", true, "100%"},
                 {"%s%s", "AB", true, "ABAB"}, {"%d", "X", false, ""},           {"%n", "X", false, ""},
                 {"%", "X", false, ""},        {"%.99s", "X", false, ""}};
  // Refused patterns must also leave an empty output. The lone "%" checks that the expansion stops
  // at the end of the string.
  for (const Format& f : formats) {
    char out[kAttachNameSize];
    EXPECT_EQ(FormatAttachPattern(out, f.pattern, f.argument), f.ok) << f.pattern;
    EXPECT_STREQ(out, f.out) << f.pattern;
  }
  char out[kAttachNameSize];
  // The boundary: 63 characters fill the buffer together with the terminator, and one more
  // character is refused.
  EXPECT_TRUE(FormatAttachPattern(out, "%s", std::string(63, 'x').c_str()));
  EXPECT_FALSE(FormatAttachPattern(out, "%s!", std::string(63, 'x').c_str()));
}

// Resolves leaves from a table alone, with no character. The hooks point at the table member, so
// the table must stay in place until TearDown.
class AttachLeafTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record 0: a leaf for every name, a leaf for HERO only, a nested
    // record 1 selected by a star pattern. Record 1: one leaf whose names
    // expand the parent's. Record 2 names itself. Record 3 starts a chain
    // nine records deep (3 -> 4 -> ... -> 12 -> leaf).
    std::vector<AttachRecordDesc> records(13);
    records[0].entries = {
        {"common", "%s", 0x1000, "BELT"}, {"hero", "HERO", 0x1015, "SWORD"}, {"fx_%s", "H*RO", 1, "GLOVE"}};
    records[1].entries = {{"%s_l", "%s", 0x1020, "%s_L"}};
    // The looping entry stands before a good leaf, to show that the refusal discards the whole
    // record and not just the loop.
    records[2].entries = {{"x", "%s", 2, "LOOP"}, {"x", "%s", 0x1000, "LEAF"}};
    // Records 3 to 11 each name the next one, and record 12 ends the chain with the leaf.
    for (int i = 3; i < 12; ++i) records[size_t(i)].entries = {{"x", "%s", i + 1, "N"}};
    records[12].entries = {{"deep", "%s", 0x1000, "DEEP"}};
    bytes_ = tools::WriteAttachTable(records);
    table_ = Load(bytes_);
    chara_test::InstallFakeEffects(&table_);
  }
  // Removes the hooks while the table they read still exists.
  void TearDown() override { chara_test::RemoveFakeEffects(); }
  Bytes bytes_;
  AttachTable table_;
  CCharaAttachment a_;
};

TEST_F(AttachLeafTest, FindsLeavesDepthFirstThroughNestedRecords) {
  // Two leaves in record 0 and one through the star entry into record 1.
  EXPECT_EQ(a_.CountAttachLeaves(0, "HERO"), 3);
  EXPECT_EQ(a_.CountAttachLeaves(0, "HARO"), 2);  // the star entry, not the plain one
  EXPECT_EQ(a_.CountAttachLeaves(0, "GUARD"), 1);
  // An id beyond the table acts like an empty record.
  EXPECT_EQ(a_.CountAttachLeaves(99, "HERO"), 0);
  EXPECT_FALSE(a_.HasAttachLeaves(-1, "HERO"));

  const AttachLeaf* leaf = a_.FindAttachLeaf(0, "HERO", 1);
  ASSERT_NE(leaf, nullptr);
  EXPECT_STREQ(leaf->gadgetName, "SWORD");
  EXPECT_EQ(leaf->boneId, 0x1015);
  // Leaves 0 and 1 are BELT and SWORD, so number 2 is reached through the nested entry and reports
  // record 1, whose id sets the group.
  leaf = a_.FindAttachLeaf(0, "HERO", 2);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->recordId, 1);
  EXPECT_EQ(leaf->boneId, 0x1020);
  EXPECT_STREQ(leaf->name, "HERO");
  EXPECT_STREQ(leaf->gadgetName, "GLOVE_L");
  EXPECT_STREQ(leaf->effectFile, "fx_%s_l");  // the parent's pattern as it stands
  EXPECT_EQ(a_.FindAttachLeaf(0, "HERO", 3), nullptr);
  EXPECT_EQ(a_.FindAttachLeaf(0, "HERO", -1), nullptr);

  EXPECT_EQ(GetAttachEntryCount(0, nullptr, false), 3);
  EXPECT_EQ(GetAttachEntryCount(0, "HERO", true), 1);
  EXPECT_EQ(GetAttachEntryCount(0, nullptr, true), 0);
  // Looks for the pattern text itself, so the star is an ordinary character here.
  ASSERT_NE(GetAttachEntry(0, "H*RO", 0, true), nullptr);
  EXPECT_EQ(GetAttachEntry(0, nullptr, 3, false), nullptr);
  // Entries are counted here, not leaves. It is 3 in both cases because the nested record holds a
  // single leaf.
  EXPECT_EQ(CountMatchingAttachEntries(0, "HERO"), 3);
  EXPECT_STREQ(GetMatchingAttachEntry(0, "GUARD", 0)->gadgetName, "BELT");
  EXPECT_EQ(GetMatchingAttachEntry(0, "GUARD", 1), nullptr);
}

TEST_F(AttachLeafTest, SelfNamingAndOverDeepRecordsResolveToNothing) {
  EXPECT_EQ(a_.CountAttachLeaves(2, "HERO"), 0);
  EXPECT_EQ(a_.FindAttachLeaf(2, "HERO", 0), nullptr);
  // Loading something without leaves succeeds but stores no set, as the count below confirms.
  EXPECT_TRUE(a_.LoadAttachment(2, "HERO", true));
  EXPECT_EQ(a_.SetCount(), 0);
  // Record 3 is at depth 0 and record 12 would be at depth 9, one past the limit of 8.
  EXPECT_EQ(a_.CountAttachLeaves(3, "HERO"), 0);  // nine levels
  // From record 5 the leaf's record is at depth 7, within the limit.
  EXPECT_EQ(a_.CountAttachLeaves(5, "HERO"), 1);  // seven levels
  ASSERT_NE(a_.FindAttachLeaf(5, "HERO", 0), nullptr);
  EXPECT_STREQ(a_.FindAttachLeaf(5, "HERO", 0)->gadgetName, "DEEP");
}

// Works on a real character with a two-part model, while the effects and the data bank are fakes.
// It uses the process-wide attachment system, so each test has to leave that empty.
class AttachCharaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chara_test::ResetCharaSystems();
    models_ = chara_test::BodyAndHeadPack();
    // The model pack and the character table have to be in place before HERO can be set on the
    // character.
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    chr_ = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"})});
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    // 0: two gadgets on two bones; 1: a missing file and a missing gadget
    // beside a good one; 2: two gadgets of one effect file; 3: gadgets whose
    // first bone may be hidden.
    std::vector<AttachRecordDesc> records(4);
    records[0].entries = {{"sword", "%s", 0x1015, "SWORD"}, {"shield", "%s", 0x1000, "SHIELD"}};
    records[1].entries = {
        {"missing", "%s", 0x1000, "A"}, {"ring", "%s", 0x1000, "MISSING_B"}, {"ring", "%s", 0x1000, "C"}};
    records[2].entries = {{"glove", "%s", 0x1015, "GLOVE_L"}, {"glove", "%s", 0x1000, "GLOVE_R"}};
    records[3].entries = {{"hat", "%s", 0x1015, "HAT"}, {"hat", "%s", 0x1000, "HAT2"}};
    atch_ = tools::WriteAttachTable(records);
    table_ = Load(atch_);
    // The hooks come before anything is loaded, because loading reads the table and the bank
    // through them.
    chara_test::InstallFakeEffects(&table_);
    InitAttachmentSystem();
    ASSERT_TRUE(CreateChara(&h_, 20));
    ASSERT_TRUE(SetCharaModel(&h_, "HERO", true));
  }
  void TearDown() override {
    // Comes first, while the fake bank is still installed, because releasing the sets goes through
    // its hooks.
    TermAttachmentSystem();
    InitCharaPool();
    InitCharaModelRegistry();
    ClearCharaPackCache();
    chara_test::RemoveFakeEffects();
  }
  // Lists the parts in iterator order, which the tests below use to tell earlier parts from later
  // ones.
  std::vector<uint64_t> Parts() {
    std::vector<uint64_t> parts;
    CharaPartIterator it;
    for (CharaPartIterator::Init(&it, &h_); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) {
      uint64_t e = 0;
      parts.push_back(*CharaPartIterator::Get(&it, &e));
    }
    return parts;
  }
  Bytes models_, chr_, atch_;
  AttachTable table_;
  CharaModelPackHandle pack_ = 0;
  CharaHandle h_ = 0;
};

TEST_F(AttachCharaTest, LoadsAndAttachesGadgetsInTheRecordsGroup) {
  CCharaAttachment* a = GetCharaAttachment();
  ASSERT_TRUE(a->LoadAttachment(0, "HERO", true));
  EXPECT_TRUE(a->IsAttachmentLoaded(0, "HERO"));
  EXPECT_EQ(CountAttachments(0, "HERO"), 2);
  EXPECT_EQ(CountAttachments(0, "H*RO"), 2);  // a stored name matched with a star
  EXPECT_STREQ(GetAttachmentName(0, "HERO", 1), "SHIELD");
  EXPECT_STREQ(GetAttachmentFile(0, "HERO", 0), "sword");
  // One past the last gadget, then a record that has no set: both give null.
  EXPECT_EQ(GetAttachmentName(0, "HERO", 2), nullptr);
  EXPECT_EQ(GetAttachmentName(7, "HERO", 0), nullptr);
  EXPECT_FALSE(GetAttachmentData(0, "HERO", 0).empty());

  ASSERT_TRUE(a->AttachWithModelName(0, &h_));
  std::vector<uint64_t> parts = Parts();
  ASSERT_EQ(parts.size(), 2u);
  // Both leaves lie in record 0 itself, so both parts carry the base number 765.
  for (uint64_t p : parts) EXPECT_EQ(Fakes().effects[p].group, 0 + kAttachGroupBase);
  CharaPartIterator it;
  CharaPartIterator::Init(&it, &h_);
  // Parts keep the order of the leaves, so the first has the sword's bone.
  EXPECT_EQ(CharaPartIterator::GetPartId(&it), 0x1015);

  // The decoded gadget is kept for the next character that attaches it.
  EXPECT_STREQ(static_cast<const char*>(FindCachedCharaPackMember("SWORD")), "effect/sword.dat");
  // Attaching does not look for parts already worn, so two become four.
  ASSERT_TRUE(a->Attach(0, "HERO", &h_));
  EXPECT_EQ(Parts().size(), 4u);
  EXPECT_EQ(Fakes().effects[Parts()[2]].name, "effect/sword.dat");

  // One call removes the parts of both attaches, since all four share the group, and it also
  // releases their effects.
  RemoveAttachmentGadgets(0, &h_);
  EXPECT_TRUE(Parts().empty());
  for (uint64_t p : parts) EXPECT_FALSE(Fakes().effects[p].alive);

  // A zero handle names no character, and each of the three operations refuses it.
  CharaHandle bad = 0;
  EXPECT_FALSE(a->Attach(0, "HERO", &bad));
  EXPECT_FALSE(a->Detach(0, "HERO", &bad));
  EXPECT_FALSE(a->Rebind(0, "HERO", &bad));
  EXPECT_TRUE(a->Attach(5, "HERO", &h_));  // no set: nothing to do
  EXPECT_TRUE(a->ReleaseAttachment(0, "HERO"));
  // The set is already gone, so there is nothing left to release.
  EXPECT_FALSE(a->ReleaseAttachment(0, "HERO"));
}

TEST_F(AttachCharaTest, GadgetsThatDoNotLoadAreLeftOutWithAMessage) {
  CCharaAttachment* a = GetCharaAttachment();
  ASSERT_TRUE(a->LoadAttachment(1, "HERO", true));
  // The first leaf has no file and the second no gadget, so the third leaf becomes gadget 0.
  EXPECT_EQ(CountAttachments(1, "HERO"), 1);
  EXPECT_STREQ(GetAttachmentName(1, "HERO", 0), "C");
  // The two messages tell the causes apart: the first names the file that did not load, the second
  // the gadget not found in a loaded file.
  EXPECT_NE(Fakes().printed.find("ガジェットデータ読み込み失敗(missing)\n"), std::string::npos);
  EXPECT_NE(Fakes().printed.find("エフェクト定義データ取得失敗(MISSING_B)\n"), std::string::npos);
  // The file reference of the missing gadget was given back.
  for (const auto& [id, entry] : Fakes().bank)
    if (entry.path == "effect/ring.dat") EXPECT_EQ(entry.refs, 1);
}

TEST_F(AttachCharaTest, ASynchronousLoadReplacesAPendingSet) {
  CCharaAttachment* a = GetCharaAttachment();
  // The fake bank now gives out ids whose files stay pending, so the waiting states can be seen.
  Fakes().bankLoadsAtOnce = false;
  ASSERT_TRUE(a->LoadAttachment(0, "HERO", false));
  EXPECT_FALSE(a->IsAttachmentLoaded(0, "HERO"));
  EXPECT_FALSE(a->AreAttachmentsLoaded());
  EXPECT_FALSE(a->Attach(0, "HERO", &h_));  // a file still loading
  const auto* pending = a->FindAttachData(0, "HERO");
  ASSERT_TRUE(a->LoadAttachment(0, "HERO", false));
  EXPECT_EQ(a->FindAttachData(0, "HERO"), pending);  // mode 0 leaves it
  // The pending set is released and replaced, so the count stays at 1 instead of growing to 2.
  ASSERT_TRUE(a->LoadAttachment(0, "HERO", true));
  EXPECT_EQ(a->SetCount(), 1);
  // Finishes the pending loads by hand.
  for (auto& [id, entry] : Fakes().bank) entry.loaded = true;
  EXPECT_TRUE(a->AreAttachmentsLoaded());
  // Record -1 has no leaves, so there is nothing to load and the answer is true.
  EXPECT_TRUE(a->IsAttachmentLoaded(-1, "HERO"));
  EXPECT_FALSE(a->IsAttachmentLoaded(3, "HERO"));  // leaves, but no set
}

TEST_F(AttachCharaTest, DuplicatesAreRemovedByEffectNameOnly) {
  CCharaAttachment* a = GetCharaAttachment();
  ASSERT_TRUE(a->LoadAttachment(0, "HERO", true));
  ASSERT_TRUE(a->Attach(0, "HERO", &h_));
  // Both parts are in group 765 but come from different files, so neither is a duplicate.
  RemoveDuplicateAttachments(0, &h_);  // sword and shield differ
  EXPECT_EQ(Parts().size(), 2u);

  ASSERT_TRUE(a->LoadAttachment(2, "HERO", true));
  ASSERT_TRUE(a->Attach(2, "HERO", &h_));
  // Two attaches of two gadgets give four parts that share the name of one file, although the
  // gadget names differ.
  ASSERT_TRUE(a->Attach(2, "HERO", &h_));
  EXPECT_EQ(Parts().size(), 6u);
  // Looks at group 767 alone: three of its four parts go and the two of record 0 stay, which
  // leaves three.
  RemoveDuplicateAttachments(2, &h_);  // four parts of one effect file: one stays
  std::vector<uint64_t> parts = Parts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(Fakes().effects[parts[2]].name, "effect/glove.dat");
}

TEST_F(AttachCharaTest, RebindMovesPartsToTheFirstBoneNotHidden) {
  CCharaAttachment* a = GetCharaAttachment();
  ASSERT_TRUE(a->LoadAttachment(3, "HERO", true));
  ASSERT_TRUE(a->Attach(3, "HERO", &h_));
  Skeleton* s = GetCharaSkeleton(&h_);
  ASSERT_NE(s, nullptr);
  // Reads the bone id of each part in iterator order.
  auto ids = [&] {
    std::vector<int32_t> out;
    CharaPartIterator it;
    for (CharaPartIterator::Init(&it, &h_); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it))
      out.push_back(CharaPartIterator::GetPartId(&it));
    return out;
  };
  ASSERT_TRUE(MoveAttachmentsToFreeBone(3, &h_));
  // No bone is hidden, so the first leaf's bone wins and the second part leaves 0x1000 to join it.
  EXPECT_EQ(ids(), (std::vector<int32_t>{0x1015, 0x1015}));
  // With the first bone hidden, the second leaf's bone is chosen for both parts.
  s->SetBoneHidden(s->FindBone(0x1015, -1), true);
  ASSERT_TRUE(MoveAttachmentsToFreeBone(3, &h_));
  EXPECT_EQ(ids(), (std::vector<int32_t>{0x1000, 0x1000}));
  s->SetBoneHidden(s->FindBone(0x1000, -1), true);
  // Returns true although nothing moves, so the result does not tell whether a free bone was
  // found.
  ASSERT_TRUE(MoveAttachmentsToFreeBone(3, &h_));  // every bone hidden: parts stay
  EXPECT_EQ(ids(), (std::vector<int32_t>{0x1000, 0x1000}));
}

}  // namespace
