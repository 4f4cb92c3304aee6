// Party character models: start-up loading of the members' packs, a
// costume change swapping the model on the characters that show it, the
// texture slots, costume parts attached from the ATCH table, a costume
// change moving slots 2 and 3, and model names that would leave the
// "chara/" folder.
#include "gfx/model/chara_party.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_test_effects.h"
#include "gfx/model/chara_test_models.h"
#include "tools/attach_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"

namespace {

using tools::Bytes;

// Indexed by the member number itself, so the ten entries cover members 1-9 and entry 0 goes
// unused.
PartyMemberStatus gStatus[10];
bool gHasStatus[10];

// The single model is registered as the pack's name plus "_BODY", which is what part 0 of the
// matching table row asks for: "PC01" holds "PC01_BODY".
Bytes PartyPack(const std::string& model) {
  tools::CharaPackDesc d;
  d.models = tools::WriteModelRegistryPack({chara_test::RegistryModel(model + "_BODY")});
  d.packing = tools::Fps4Packing::kKwzcZlib;
  return tools::WriteCharaPack(d);
}

class PartyModelTest : public ::testing::Test {
 protected:
  // The order matters: packs, tables, the attachment system and the status hook are all in place
  // before build_.Init() runs last.
  void SetUp() override {
    MainHeapInit();
    chara_test::ResetCharaSystems();
    std::vector<tools::ChrRowDesc> rows;
    // Each name gets both a table row and a pack. "PC03" gets neither, which the missing-pack test
    // relies on.
    for (const char* name : {"PC01", "PC01B", "PC02"}) {
      tools::ChrRowDesc r;
      r.name = name;
      r.parts[0] = std::string(name) + "_BODY";
      rows.push_back(r);
      sim_.folder.Write(std::string("chara/") + name + ".dat", PartyPack(name));
    }
    // This is where "chara/../evil.dat" would lead. The file has to exist, or the escape test
    // would pass merely because nothing was found there.
    sim_.folder.Write("evil.dat", PartyPack("EVIL"));
    chr_ = tools::WriteChrTable(rows);
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    // Record 0: the weapon of PC02, record 1: of any model.
    std::vector<tools::AttachRecordDesc> records(2);
    // The record's index is the attachment id that the tests put into gStatus: 0 for the blade, 1
    // for the ring.
    records[0].entries = {{"blade", "PC02", 0x1000, "BLADE"}};
    records[1].entries = {{"ring", "%s", 0x1000, "RING"}};
    atch_ = tools::WriteAttachTable(records);
    auto table = AttachTable::Load(base::ByteView(atch_.data(), atch_.size()));
    ASSERT_TRUE(table.ok());
    table_ = std::move(table.value());
    chara_test::InstallFakeEffects(&table_);
    InitAttachmentSystem();
    // The globals outlive a test, so each one starts from fresh records. Members 3-9 have a record
    // with an empty model name; 0 has no record.
    for (int m = 0; m < 10; ++m) {
      gStatus[m] = PartyMemberStatus();
      gHasStatus[m] = m >= 1;
    }
    std::snprintf(gStatus[1].modelName, 36, "PC01");
    std::snprintf(gStatus[2].modelName, 36, "PC02");
    CharaPartyHooks hooks;
    // The hook is a plain function pointer, so the lambda can't capture anything; that is why the
    // records are globals rather than fixture members.
    hooks.getStatus = [](int32_t member, PartyMemberStatus* out) {
      if (!gHasStatus[member]) return false;
      *out = gStatus[member];
      return true;
    };
    SetCharaPartyHooks(hooks);
    build_.Init();
  }
  void TearDown() override {
    // Goes first, while the attachment system and the status hook that the party code works with
    // are still there.
    build_.Term();
    TermAttachmentSystem();
    InitCharaPool();
    InitCharaModelRegistry();
    ClearCharaPackCache();
    SetCharaPartyHooks({});
    chara_test::RemoveFakeEffects();
  }
  engine::file::SimDevice sim_;
  // The raw table bytes are kept for the whole test, so a table that only views them can't dangle.
  Bytes chr_, atch_;
  AttachTable table_;
  CPCBuild build_;
};

TEST_F(PartyModelTest, StartUpLoadsThePacksAndACostumeChangeSwapsTheModel) {
  // The three steps of a change: Update starts loading the next packs, Poll tells whether they
  // have arrived, Commit makes them current. Files are read at once, so a single poll is enough.
  ASSERT_TRUE(UpdatePartyModels(&build_, true));
  EXPECT_TRUE(PollPartyModelChanges(&build_));
  ASSERT_TRUE(CommitPartyModelChanges(&build_, true));
  EXPECT_STREQ(build_.model.Set(1)->current()->name(), "PC01");
  EXPECT_EQ(build_.model.Set(1)->current()->pack().state(), CharaPack::kRegistered);

  // hero shows member 1's model and will be swapped; other shows PC02 and must come through the
  // change untouched.
  CharaHandle hero = 0, other = 0;
  ASSERT_TRUE(CreateChara(&hero, 1));
  ASSERT_TRUE(CreateChara(&other, 30));
  ASSERT_TRUE(SetCharaModel(&hero, "PC01", true));
  ASSERT_TRUE(SetCharaModel(&other, "PC02", true));

  // Only member 1's record changes, so member 2 has nothing pending and its waiting list stays
  // empty.
  std::snprintf(gStatus[1].modelName, 36, "PC01B");
  ASSERT_TRUE(UpdatePartyModels(&build_, true));
  ASSERT_TRUE(UpdatePartyModels(&build_, true));  // twice: the character waits once
  EXPECT_EQ(build_.model.Set(1)->waiting().size(), 1u);
  EXPECT_TRUE(build_.model.Set(2)->waiting().empty());
  EXPECT_FALSE(IsCharaModelReady(&hero));  // taken off
  EXPECT_TRUE(PollPartyModelChanges(&build_));
  ASSERT_TRUE(CommitPartyModelChanges(&build_, true));
  // Commit gives the new model to the characters that were waiting and then empties the list.
  EXPECT_STREQ(GetCharaModelName(&hero), "PC01B");
  EXPECT_TRUE(IsCharaModelReady(&hero));
  EXPECT_STREQ(GetCharaModelName(&other), "PC02");
  EXPECT_STREQ(build_.model.Set(1)->current()->name(), "PC01B");
  EXPECT_TRUE(build_.model.Set(1)->waiting().empty());
}

TEST_F(PartyModelTest, MissingPacksAndEscapingNamesLoadNothingButStartUpGoesOn) {
  // Members 3-6 each fail in their own way: no file, a climb out of the folder, a separator alone,
  // and ".." alone.
  std::snprintf(gStatus[3].modelName, 36, "PC03");  // no such pack
  std::snprintf(gStatus[4].modelName, 36, "../evil");
  std::snprintf(gStatus[5].modelName, 36, "a/b");
  std::snprintf(gStatus[6].modelName, 36, "..");
  ASSERT_TRUE(UpdatePartyModels(&build_, true));
  // A pack that can't load is no failure of the whole commit. Member 2 being registered below
  // shows that the others still go through.
  EXPECT_TRUE(CommitPartyModelChanges(&build_, true));
  for (int m : {3, 4, 5, 6}) EXPECT_EQ(build_.model.Set(m)->current()->pack().state(), CharaPack::kEmpty) << m;
  EXPECT_EQ(build_.model.Set(2)->current()->pack().state(), CharaPack::kRegistered);
  EXPECT_EQ(FindRegisteredModel("EVIL_BODY"), nullptr);
}

TEST_F(PartyModelTest, TextureSlotsReplaceTexturesAndNeverAttach) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 1));
  gStatus[1].equipAttachId = 1;  // would attach a ring in any other slot 1
  gStatus[6].equipAttachId = 1;
  gStatus[2].equipAttachId = 1;
  // The two members have separate tables: 291 is unknown to member 1 but valid for member 6, and 0
  // the other way round. Key -1 picks the default row in both.
  struct Case {
    int member;
    int32_t key;
    bool applied;
  } cases[] = {{1, 0, true},   {1, 279, true}, {1, -1, true}, {1, 291, false},
               {6, 291, true}, {6, 757, true}, {6, -1, true}, {6, 0, false}};
  for (const Case& c : cases) {
    gStatus[c.member].equip1 = c.key;
    // Selecting succeeds even for an unknown key, since a texture slot has no set to load; only
    // putting it on the character reports the bad key.
    EXPECT_TRUE(SelectPartyCostumePart(&build_.equip, c.member, 1, true));
    EXPECT_EQ(SetPartyCostumePart(&build_.equip, c.member, 1, &h), c.applied) << c.member << " " << c.key;
  }
  // None of the eight cases loaded the ring. Member 2 below uses the same id and does load it, so
  // the id itself is good.
  EXPECT_EQ(GetCharaAttachment()->SetCount(), 0);
  EXPECT_TRUE(SelectPartyCostumePart(&build_.equip, 2, 1, true));  // an ordinary slot 1 loads its part
  EXPECT_EQ(GetCharaAttachment()->SetCount(), 1);
  EXPECT_FALSE(CPCEquip::ApplyCostumeTextures(2, 1, &h));
  gHasStatus[1] = false;
  EXPECT_FALSE(CPCEquip::ApplyCostumeTextures(1, 1, &h));
  EXPECT_EQ(CPCEquip::GetCostumePartId(1, 0), -1);
}

TEST_F(PartyModelTest, CostumePartsFollowTheMembersModel) {
  ASSERT_TRUE(UpdatePartyModels(&build_, true));
  ASSERT_TRUE(CommitPartyModelChanges(&build_, true));
  // Slot 0 takes its part from the weapon id (0, the blade) and slot 2 from equipValue0 (1, the
  // ring).
  gStatus[2].weaponAttachId = 0;
  gStatus[2].equipValue0 = 1;
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 2));
  // One call gives the character the member's model and its costume parts.
  ASSERT_TRUE(BuildPartyMemberModel(&build_, 2, &h, true));
  EXPECT_STREQ(GetCharaModelName(&h), "PC02");
  EXPECT_EQ(GetCharaAttachment()->SetCount(), 2);  // blade and ring
  int parts = 0;
  CharaPartIterator it;
  for (CharaPartIterator::Init(&it, &h); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) ++parts;
  EXPECT_EQ(parts, 2);
  ASSERT_TRUE(RemovePartyCostume(&build_.equip, 2, &h));
  CharaPartIterator::Init(&it, &h);
  EXPECT_TRUE(CharaPartIterator::IsEnd(&it));

  // Same ids under another model: the old sets go, the new ones load (the
  // blade has no entry for PC01).
  std::snprintf(gStatus[2].modelName, 36, "PC01");
  // A part is current only if both id and model name match: the id is still 0, but the entry was
  // loaded for PC02.
  EXPECT_FALSE(build_.equip.IsCostumePartCurrent(2, 0));
  ASSERT_TRUE(build_.equip.SelectCostume(2, true));
  EXPECT_EQ(GetCharaAttachment()->SetCount(), 1);
  EXPECT_TRUE(GetCharaAttachment()->FindAttachData(1, "PC01"));
  EXPECT_FALSE(GetCharaAttachment()->FindAttachData(1, "PC02"));
  // The blade that has no entry for PC01 doesn't keep the costume waiting: nothing is left to load
  // for it.
  EXPECT_TRUE(build_.equip.IsCostumeLoaded(2));
  // Handle 0 names no character, so the build has to fail.
  CharaHandle bad = 0;
  EXPECT_FALSE(BuildPartyMemberModel(&build_, 2, &bad, true));
}

}  // namespace

namespace {

// An equipment change of member 2's costume: the ring (record 1, slot 2)
// comes off the two characters showing PC02, the change takes effect, and
// the new part goes on them; a character of another model is left alone.
TEST_F(PartyModelTest, ACostumeChangeMovesSlotsTwoAndThreeOnTheMembersCharacters) {
  ASSERT_TRUE(UpdatePartyModels(&build_, true));
  ASSERT_TRUE(CommitPartyModelChanges(&build_, true));
  // Counts the parts attached to a character by walking them with the iterator.
  auto parts = [](CharaHandle* h) {
    int n = 0;
    CharaPartIterator it;
    for (CharaPartIterator::Init(&it, h); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) ++n;
    return n;
  };
  CharaHandle a = 0, b = 0, other = 0;
  // a and b are created with different numbers, 2 and 31, yet both must get the part: what counts
  // is the model they show.
  ASSERT_TRUE(CreateChara(&a, 2));
  ASSERT_TRUE(CreateChara(&b, 31));
  ASSERT_TRUE(CreateChara(&other, 1));
  ASSERT_TRUE(SetCharaModel(&a, "PC02", true));
  ASSERT_TRUE(SetCharaModel(&b, "PC02", true));
  ASSERT_TRUE(SetCharaModel(&other, "PC01", true));
  int changes = 0;
  // The callback is where the record changes, after the old parts have come off and before the new
  // ones are selected. Running it twice would show in changes.
  EXPECT_TRUE(ChangePartyCostumeSlots(&build_, 2, [&] {
    ++changes;
    gStatus[2].equipValue0 = 1;
  }));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(parts(&a), 1);
  EXPECT_EQ(parts(&b), 1);
  EXPECT_EQ(parts(&other), 0);
  // -1 means no part, so the ring comes off and nothing replaces it.
  EXPECT_TRUE(ChangePartyCostumeSlots(&build_, 2, [] { gStatus[2].equipValue0 = -1; }));
  EXPECT_EQ(parts(&a), 0);
  EXPECT_EQ(parts(&b), 0);
  EXPECT_EQ(GetCharaAttachment()->SetCount(), 0);  // the ring's set is released
  // Outside the party the change still happens, and nothing else does.
  EXPECT_FALSE(ChangePartyCostumeSlots(&build_, 10, [&] { ++changes; }));
  // One from the first call and one from the rejected member 10; the callback in between doesn't
  // count.
  EXPECT_EQ(changes, 2);
}

}  // namespace
