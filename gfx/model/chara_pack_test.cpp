// The character model registry and character packs: registration, shared
// names, textures, asynchronous decoding, deferred release and the
// decoded-member cache.
#include "gfx/model/chara_pack.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;

// Builds one named model whose entries can be told apart: entry k holds 32 bytes of fill + k, so
// fill 0x10 gives 0x11 in entry 1. Entries 8 and 9 are then overwritten with a texture block
// header and txvSize texel bytes, so only entries 0 to 7 follow the pattern.
tools::RegistryModel Model(const std::string& name, uint8_t fill, size_t txvSize = 16) {
  tools::RegistryModel m;
  m.name = name;
  for (int k = 0; k < 10; ++k) m.entries[k] = Bytes(32, uint8_t(fill + k));
  m.entries[8] = tools::WriteTextureBlock({}).header;
  m.entries[9] = Bytes(txvSize, fill);
  return m;
}

class RegistryTest : public ::testing::Test {
 protected:
  // The registry, the motion pool and the member cache are process-wide, so each test starts by
  // resetting them. Without this, a pack or cached member left by an earlier test would change
  // counts and lookups here.
  void SetUp() override {
    TaskSystemInit();
    InitCharaModelRegistry();
    InitMotionLibraryPool();
    ClearCharaPackCache();
  }
  void TearDown() override { InitCharaModelRegistry(); }
};

TEST_F(RegistryTest, OneModelInTwoPacks) {
  Bytes a = tools::WriteModelRegistryPack({Model("CHR_A", 0x10)});
  Bytes b = tools::WriteModelRegistryPack({Model("CHR_A", 0x40), Model("CHR_B", 0x50)});
  CharaModelPackHandle ha, hb;
  ASSERT_TRUE(RegisterCharaModelPack(&ha, a.data(), a.size()));
  ASSERT_TRUE(RegisterCharaModelPack(&hb, b.data(), b.size()));
  EXPECT_EQ(GetRegisteredModelCount(), 2);
  const RegisteredModel* m = FindRegisteredModel("CHR_A");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->referenceCount, 2u);
  EXPECT_EQ(m->data[1][0], 0x11);  // the first pack's data
  EXPECT_GT(GetCharaModelPackHeapSize(ha), 0u);
  // The first pack goes while the second still holds the model: the model
  // moves onto the second pack's copy instead of keeping freed memory.
  UnregisterCharaModelPack(&ha);
  EXPECT_EQ(ha, 0u);
  m = FindRegisteredModel("CHR_A");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->referenceCount, 1u);
  // Entry 3, for example, must now start with 0x43 from the second pack, not 0x13 from the first.
  // The loop stops at 7 because entries 8 and 9 don't carry the fill + k pattern.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(m->data[k][0], 0x40 + k) << k;
  UnregisterCharaModelPack(&hb);
  EXPECT_FALSE(IsModelRegistered("CHR_A"));
  EXPECT_FALSE(IsModelRegistered("CHR_B"));
}

TEST_F(RegistryTest, TextureBlocksFromTexelDataOver128Bytes) {
  // 128 and 129 bytes sit on both sides of the limit: exactly 128 bytes of texel data still gives
  // no texture block, one byte more does.
  Bytes small = tools::WriteModelRegistryPack({Model("SMALL", 1, 128)});
  Bytes big = tools::WriteModelRegistryPack({Model("BIG", 1, 129)});
  CharaModelPackHandle hs, hb;
  ASSERT_TRUE(RegisterCharaModelPack(&hs, small.data(), small.size()));
  ASSERT_TRUE(RegisterCharaModelPack(&hb, big.data(), big.size()));
  EXPECT_EQ(FindRegisteredModel("SMALL")->textures, nullptr);
  EXPECT_NE(FindRegisteredModel("BIG")->textures, nullptr);
  EXPECT_GT(GetCharaModelPackDataSize(hb), GetCharaModelPackDataSize(hs));
  UnregisterCharaModelPack(&hs);
  UnregisterCharaModelPack(&hb);
}

TEST_F(RegistryTest, ThirtyThirdPackAndDamagedPacksFail) {
  std::vector<Bytes> packs;
  std::vector<CharaModelPackHandle> handles;
  for (int i = 0; i < 33; ++i) packs.push_back(tools::WriteModelRegistryPack({Model("M" + std::to_string(i), 1)}));
  for (int i = 0; i < 32; ++i) {
    CharaModelPackHandle h;
    ASSERT_TRUE(RegisterCharaModelPack(&h, packs[size_t(i)].data(), packs[size_t(i)].size()));
    handles.push_back(h);
  }
  // A nonzero start value makes the next check meaningful: the handle reads 0 only if the failed
  // call wrote it.
  CharaModelPackHandle h = 9;
  EXPECT_FALSE(RegisterCharaModelPack(&h, packs[32].data(), packs[32].size()));
  EXPECT_EQ(h, 0u);
  for (CharaModelPackHandle& x : handles) UnregisterCharaModelPack(&x);
  // A group whose names do not end in the ten kinds, an empty pack, junk.
  tools::Fps4Options o;
  o.fieldMask = 0x004F;
  Bytes wrong = tools::WriteFps4({{"X.ABC", Bytes(4), false, 0, "", "X"}}, o).pack;
  Bytes empty = tools::WriteModelRegistryPack({});
  Bytes junk(100, 0x33);
  for (Bytes* b : {&wrong, &empty, &junk}) {
    EXPECT_FALSE(RegisterCharaModelPack(&h, b->data(), b->size()));
    EXPECT_EQ(h, 0u);
  }
  EXPECT_FALSE(RegisterCharaModelPack(&h, nullptr, 0));
}

// ---- character packs ----------------------------------------------------------

class CharaPackTest : public RegistryTest {
 protected:
  // Builds a pack with something in each of its entries. The members cover three path forms, which
  // are name=, a bare path, and name= with offset. SWORD is 40 bytes long, so its last byte is at
  // index 39.
  Bytes Pack(tools::Fps4Packing packing = tools::Fps4Packing::kNone) {
    tools::CharaPackDesc d;
    d.models = tools::WriteModelRegistryPack({Model("PC_BODY", 0x20)});
    tools::ClipImage clip;
    d.motions = tools::WriteMotionLibraryPack({{"pc/RUN", tools::WriteMotionClip(clip)}});
    d.members = {{"name=SWORD", Bytes(40, 0x5A)}, {"SHIELD", Bytes(8, 0x5B)}, {"name=GLOW,offset", Bytes(4, 1)}};
    tools::TextureBlockFiles tex = tools::WriteTextureBlock({});
    d.textureHeader = tex.header;
    d.textureData = Bytes(64, 0);
    d.packing = packing;
    return tools::WriteCharaPack(d);
  }
};

TEST_F(CharaPackTest, RegisterFindsEveryKind) {
  Bytes data = Pack();
  CharaPack pack(data.data(), data.size(), false, false);
  ASSERT_TRUE(pack.Register(true));
  EXPECT_EQ(pack.state(), CharaPack::kRegistered);
  EXPECT_TRUE(IsModelRegistered("PC_BODY"));
  EXPECT_NE(FindMotionInLibraries("pc/RUN"), nullptr);
  const uint8_t* sword = static_cast<const uint8_t*>(FindCharaPackMember("SWORD"));
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword[39], 0x5A);
  EXPECT_EQ(GetCharaPackMemberSize("SWORD"), 40u);
  EXPECT_NE(FindCharaPackMember("SHIELD"), nullptr);  // the path is the name
  EXPECT_EQ(GetCharaPackBaseValue("GLOW"), 0u);       // no base given
  EXPECT_TRUE(pack.texturesCreated());
  pack.Unregister();
  EXPECT_EQ(FindCharaPackMember("SWORD"), nullptr);
  EXPECT_FALSE(IsModelRegistered("PC_BODY"));
  EXPECT_EQ(FindMotionInLibraries("pc/RUN"), nullptr);
  // A total of 0 also covers SHIELD and GLOW, which are not looked up again after the release.
  EXPECT_EQ(GetCharaPackMemberTotal(), 0u);
}

TEST_F(CharaPackTest, AsynchronousPackIsFindableAfterDecoding) {
  Bytes data = Pack(tools::Fps4Packing::kKwzcZlib);
  CharaPack pack(data.data(), data.size(), true, false);
  ASSERT_TRUE(pack.Register(false));
  EXPECT_TRUE(pack.IsBusy());
  TaskRunQueue(2);
  TaskRunQueue(2);  // decodes, hands parsing to the work queue
  EXPECT_EQ(FindCharaPackMember("SWORD"), nullptr);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_NE(FindCharaPackMember("SWORD"), nullptr);  // copied: the source may go
  EXPECT_FALSE(pack.IsBusy());
  pack.Unregister();
  // A block that does not decode leaves the pack unregistered.
  Bytes bad = data;
  // Leaves the first 40 bytes as they are and changes each byte after them, since XOR with a
  // nonzero value can't give the same byte back.
  for (size_t i = 40; i < bad.size(); ++i) bad[i] ^= 0x5A;
  CharaPack broken(bad.data(), bad.size(), true, false);
  // Register may refuse the block at once, or accept it and fail later in a task. Both are
  // allowed, so the queues run only in the second case and the checks below hold for either.
  if (broken.Register(false)) {
    for (int i = 0; i < 3; ++i) {
      TaskRunQueue(2);
      TaskRunQueue(1);
    }
  }
  EXPECT_EQ(broken.state(), CharaPack::kEmpty);
  EXPECT_EQ(FindCharaPackMember("SWORD"), nullptr);
}

TEST_F(CharaPackTest, SharedNamesUpToEightOwners) {
  Bytes data = Pack();
  std::vector<Bytes> copies(9, data);
  std::vector<std::unique_ptr<CharaPack>> packs;
  for (Bytes& b : copies) {
    packs.push_back(std::make_unique<CharaPack>(b.data(), b.size(), false, true));
    // The ninth Register must succeed too: a full owner list for SWORD leaves that pack out of the
    // list but doesn't fail it.
    ASSERT_TRUE(packs.back()->Register(true));
  }
  const void* first = FindCharaPackMember("SWORD");
  packs[0]->Unregister();
  const void* second = FindCharaPackMember("SWORD");
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Removes owners two to eight. If the ninth pack had been queued as a spare owner, SWORD would
  // still be found after this loop.
  for (int i = 1; i < 8; ++i) packs[size_t(i)]->Unregister();
  EXPECT_EQ(FindCharaPackMember("SWORD"), nullptr);  // the ninth was never an owner
  packs[8]->Unregister();
}

TEST_F(CharaPackTest, ExternalTextureDataStaysInsideTheBase) {
  tools::CharaPackDesc d;
  d.textureHeader = tools::WriteTextureBlock({}).header;
  d.textureData = Bytes(16, 0);
  d.members = {{"name=FX,offset", Bytes(4, 9)}};
  Bytes base(256, 0);
  // In a base of 256 bytes, offset 64 leaves 192 bytes, offset 250 leaves only 6, fewer than the
  // 16 bytes of texture data set above, and the last offset lies far past the end and doesn't fit
  // in 32 bits. Register must return true for all three, so a bad texture offset doesn't cost the
  // pack its members.
  for (const char* path : {"txv,offset=64", "txv,offset=250", "txv,offset=99999999999"}) {
    d.textureDataPath = path;
    Bytes data = tools::WriteCharaPack(d);
    CharaPack pack(data.data(), data.size(), false, false);
    pack.SetData(data.data(), data.size(), false, false, base::ByteView(base.data(), base.size()));
    ASSERT_TRUE(pack.Register(true)) << path;
    EXPECT_EQ(GetCharaPackBaseValue("FX"), reinterpret_cast<uint64_t>(base.data()));
    EXPECT_EQ(GetCharaPackBase("FX").size(), base.size());
    pack.Unregister();
  }
}

// A global, because ReleaseCallback is a plain function pointer and only a lambda without captures
// converts to it.
bool gAllowRelease = false;

TEST_F(CharaPackTest, DeferredReleaseWaitsForItsCallback) {
  Bytes data = Pack();
  CharaPack pack(data.data(), data.size(), false, false);
  ASSERT_TRUE(pack.Register(true));
  gAllowRelease = false;
  pack.StartDeferredRelease(1, 1, [](CharaPack*) { return gAllowRelease; });
  EXPECT_TRUE(pack.IsReleasePending());
  // Four runs go past the delay of 1, so what keeps the pack registered here is the callback
  // returning false.
  for (int i = 0; i < 4; ++i) TaskRunQueue(1);
  EXPECT_NE(FindCharaPackMember("SWORD"), nullptr);
  gAllowRelease = true;
  TaskRunQueue(1);
  EXPECT_EQ(FindCharaPackMember("SWORD"), nullptr);
  EXPECT_EQ(pack.state(), CharaPack::kEmpty);
  pack.StartDeferredRelease(0, 1, nullptr);  // nothing in state 0
  EXPECT_FALSE(pack.IsBusy());
}

TEST_F(CharaPackTest, CacheEvictsTheOldest) {
  // The cache takes ownership of these blocks, so the test allocates them with MemAlloc and
  // doesn't free them.
  void* first = MemAlloc(16, 16);
  CacheCharaPackMember("m0", first);
  for (int i = 1; i < 64; ++i) CacheCharaPackMember(("m" + std::to_string(i)).c_str(), MemAlloc(16, 16));
  EXPECT_EQ(FindCachedCharaPackMember("m0"), first);  // looked up: no reorder
  // This is entry 65, so one must go. m0 is the oldest although it was just looked up; a cache
  // that reordered on lookup would drop m1 instead.
  CacheCharaPackMember("m64", MemAlloc(16, 16));
  EXPECT_EQ(FindCachedCharaPackMember("m0"), nullptr);
  EXPECT_NE(FindCachedCharaPackMember("m1"), nullptr);
  void* m5 = FindCachedCharaPackMember("m5");
  EXPECT_TRUE(UncacheCharaPackMember(m5));
  EXPECT_FALSE(UncacheCharaPackMember(m5));
  ClearCharaPackCache();
  EXPECT_EQ(FindCachedCharaPackMember("m1"), nullptr);
}

}  // namespace
