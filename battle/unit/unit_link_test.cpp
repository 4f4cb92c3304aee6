// Linking a unit to another unit's character object moves the other's
// named parts onto the unit's object (CopyCharaState); linking elsewhere or
// to no unit moves them back first (CopyCharaStateEx).
#include <gtest/gtest.h>

#include <cstdio>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_test_effects.h"
#include "gfx/model/chara_test_models.h"
#include "tools/chr_table_writer.h"
#include "tools/packed_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Checks the link on real character objects by counting the extra parts each one carries. SetUp
// registers a model pack, a character table and a packed effect member, and Make builds objects
// from them. One part is hung on the mount, and the test follows it as the rider links, links
// elsewhere and unlinks. The model systems are global, so TearDown empties them for the next test.
class UnitLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chara_test::ResetCharaSystems();
    models_ = chara_test::BodyAndHeadPack();
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    chr_ = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"})});
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    chara_test::InstallFakeEffects(nullptr);
    const char text[] = "sword effect";
    // The stored bytes include the text's closing zero, because the array's full size is taken.
    member_ = tools::WritePackedStored(tools::Bytes(text, text + sizeof text));
    members_.SetData(nullptr, 0, false, false);
    RegisterCharaPackMember(&members_, "SWORD", member_.data(), uint32_t(member_.size()), {});
    // Must spell the name the member was registered under, since the entry refers to it by text.
    std::snprintf(sword_.memberName, sizeof sword_.memberName, "SWORD");
    std::snprintf(sword_.displayName, sizeof sword_.displayName, "Sword");
  }
  void TearDown() override {
    UnregisterCharaPackMembers(&members_);
    InitCharaPool();
    InitCharaModelRegistry();
    ClearCharaPackCache();
    chara_test::RemoveFakeEffects();
  }
  // Both steps are needed: CreateChara yields the handle, and the model set that Parts reads comes
  // with the HERO model.
  CharaHandle Make(int32_t person) {
    CharaHandle h = 0;
    EXPECT_TRUE(CreateChara(&h, person));
    EXPECT_TRUE(SetCharaModel(&h, "HERO", true));
    return h;
  }
  static int32_t Parts(CharaHandle h) { return GetCharaObject(&h)->modelSet->extraPartCount; }
  tools::Bytes models_, chr_, member_;
  CharaModelPackHandle pack_ = 0;
  CharaPack members_{nullptr, 0, false, false};
  GadgetEntry sword_;
};

TEST_F(UnitLinkTest, LinkingMovesTheNamedPartsAndUnlinkingMovesThemBack) {
  unit_test::Units units;
  CBtlUnitChara* rider = units.Add(9000, 2);
  CBtlUnitChara* mount = units.Add(9001, 2);
  CBtlUnitChara* other = units.Add(9002, 2);
  rider->SetCharaHandle(Make(9000));
  mount->SetCharaHandle(Make(9001));
  other->SetCharaHandle(Make(9002));
  // A named copy, because the character calls take the handle's address.
  const CharaHandle mountHandle = mount->GetCharaHandle();
  uint64_t effect = 0;
  SetCharaKK(&mountHandle, &effect, 0x1015, &sword_, false, false);
  // Confirms that the part really was attached; otherwise the counts below would prove nothing.
  ASSERT_NE(effect, 0u);
  ASSERT_EQ(Parts(mountHandle), 1);

  rider->SetParam184(9001);
  // The part is moved and not duplicated: the mount drops to 0 as the rider rises to 1.
  EXPECT_EQ(Parts(mountHandle), 0);
  EXPECT_EQ(Parts(rider->GetCharaHandle()), 1);
  // Linking to another unit first gives the parts back.
  rider->SetParam184(9002);
  EXPECT_EQ(Parts(mountHandle), 1);
  // The new partner has no parts of its own, so the rider ends up with none.
  EXPECT_EQ(Parts(rider->GetCharaHandle()), 0);
  rider->SetParam184(9001);
  EXPECT_EQ(Parts(rider->GetCharaHandle()), 1);
  // Id 0 gives the parts back and takes no new ones.
  rider->SetParam184(0);
  EXPECT_EQ(Parts(mountHandle), 1);
  EXPECT_EQ(Parts(rider->GetCharaHandle()), 0);
  EXPECT_EQ(rider->GetParam184(), 0);
}

}  // namespace
