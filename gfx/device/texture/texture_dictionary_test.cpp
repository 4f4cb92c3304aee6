/*
 * Tests the name dictionary, file loading, named references and the common render target. The
 * TexDicTest cases use a private dictionary and fake textures to check hashing, slots and pool
 * limits. The SysTexDicTest cases use a real device, the task system and the shared dictionary;
 * they step queue 1 by hand and run the immediate ring in place of the draw thread. That state is
 * set up once and carries over between cases, so the blocks use different texture names.
 */
#include "gfx/device/texture/texture_dictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "tools/dds_writer.h"
#include "tools/texture_block_writer.h"

namespace {

// A texture object that does nothing: the dictionary only stores pointers.
class FakeTexture : public KW::CTextureBase {
 public:
  void Bind(int) override {}
  uint32_t GetWidth() override { return 1; }
  uint32_t GetHeight() override { return 1; }
};

// Every case gets a fresh dictionary, so slot and pool counts start from empty. The fake textures
// are gone before the fixture's dictionary is, which is fine because it never calls them.
class TexDicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dic.Init()); }
  KW::UTIL::TexDic dic;
};

// Each step multiplies by 137 and adds the byte as a signed value: "AB" gives 65 x 137 + 66 =
// 8971, and "A\x80" gives 8905 - 128 = 8777.
TEST_F(TexDicTest, HashIsTimes137PlusSignedByte) {
  struct Case {
    const char* name;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 0},
      {"A", 65},
      {"AB", 65u * 137 + 66},
      {"\xFF", 0xFFFFFFFFu},       // a byte of 0xFF adds -1
      {"A\x80", 65u * 137 - 128},  // and 0x80 adds -128
      {"ABCDEFGH",
       [] {  // wraps modulo 2^32
         // The value passes 2^32 at the fifth letter, and unsigned arithmetic makes the wrap well
         // defined. The letters are below 0x80, so their sign plays no part.
         uint32_t h = 0;
         for (const char* p = "ABCDEFGH"; *p; ++p) h = h * 137u + uint32_t(*p);
         return h;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hash, dic.Hash(c.name)) << c.name;
}

TEST_F(TexDicTest, EqualHashesShareOneEntryAndTheFirstObjectShadows) {
  // 65 x 137 + 127 == 66 x 137 - 10.
  const char* first = "A\x7F";
  // As a signed byte 0xF6 is -10, so both names hash to 9032.
  const char* second = "B\xF6";
  ASSERT_EQ(dic.Hash(first), dic.Hash(second));
  FakeTexture a, b;
  KW::UTIL::TexDicEntry* ea = dic.Register(first, &a);
  KW::UTIL::TexDicEntry* eb = dic.Register(second, &b);
  ASSERT_NE(nullptr, ea);
  EXPECT_EQ(ea, eb);
  EXPECT_EQ(ea, dic.Find(second));
  EXPECT_EQ(&a, dic.GetTexture(dic.Find(second)));
  // The entry keeps the name that created it, even when found through the other one.
  EXPECT_STREQ(first, ea->name);
  // The entry survives because b still fills slot 1; removing b as well empties it, and the name
  // is gone.
  dic.Unregister(first, &a);
  EXPECT_EQ(&b, dic.GetTexture(dic.Find(first)));
  dic.Unregister(second, &b);
  EXPECT_EQ(nullptr, dic.Find(first));
}

TEST_F(TexDicTest, SameBucketDifferentHashAreDistinct) {
  // 15 x 137 + 37 == 65 + 2027: both land in bucket 65.
  ASSERT_EQ(dic.Hash("A") % 2027, dic.Hash("\x0F%") % 2027);
  ASSERT_NE(dic.Hash("A"), dic.Hash("\x0F%"));
  FakeTexture a, b;
  dic.Register("A", &a);
  // Bucket 65 already holds "A" here, so a lookup that matched on the bucket alone would wrongly
  // find it. The second name hashes to 2092.
  EXPECT_EQ(nullptr, dic.Find("\x0F%"));
  dic.Register("\x0F%", &b);
  EXPECT_EQ(&a, dic.GetTexture(dic.Find("A")));
  EXPECT_EQ(&b, dic.GetTexture(dic.Find("\x0F%")));
}

TEST_F(TexDicTest, SlotLimitsAndRepeatedRegistration) {
  FakeTexture t[10];
  KW::UTIL::TexDicEntry* e = dic.Register("SHARED", &t[0]);
  EXPECT_EQ(e, dic.Register("SHARED", &t[0]));
  EXPECT_EQ(&t[0], e->objects[0]);
  EXPECT_EQ(nullptr, e->objects[1]) << "the same object twice fills one slot";
  // Objects 1 to 7 join the first one and fill the eight slots.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(e, dic.Register("SHARED", &t[i])) << i;
  EXPECT_EQ(nullptr, dic.Register("SHARED", &t[8])) << "a ninth object under one hash";
  dic.Unregister("SHARED", &t[3]);
  // The freed slot 3 is reused, while slot 0 still answers for the name.
  EXPECT_EQ(e, dic.Register("SHARED", &t[8]));
  EXPECT_EQ(&t[8], e->objects[3]);
  EXPECT_EQ(&t[0], dic.GetTexture(e));
}

TEST_F(TexDicTest, PoolOf8192EntriesAndLongNames) {
  FakeTexture t;
  std::string longName(40, 'L');
  // The letters cycle, so the cut after 31 characters (A to Z, then A to E) can be told from a cut
  // at a neighbouring place.
  for (int i = 0; i < 40; ++i) longName[i] = char('A' + i % 26);
  KW::UTIL::TexDicEntry* e = dic.Register(longName.c_str(), &t);
  ASSERT_NE(nullptr, e);
  // The hash covers all 40 characters, so the shortened stored name does not affect the lookup.
  EXPECT_EQ(e, dic.Find(longName.c_str()));
  EXPECT_EQ(longName.substr(0, 31), std::string(e->name));
  for (uint32_t i = 1; i < KW::UTIL::TexDic::kEntries; ++i)
    ASSERT_NE(nullptr, dic.Register(("T" + std::to_string(i)).c_str(), &t)) << i;
  // The long name and T1 to T8191 make 8192 entries. Zero left also shows that no two of these
  // names share a hash, as a shared one would have saved an entry.
  EXPECT_EQ(0u, dic.FreeEntries());
  EXPECT_EQ(nullptr, dic.Register("ONE_TOO_MANY", &t));
  EXPECT_NE(nullptr, dic.Register("T5", &t)) << "an existing name needs no new entry";
  // This was the entry's only object, so the entry returns to the pool and makes room for the
  // refused name.
  dic.Unregister(longName.c_str(), &t);
  EXPECT_NE(nullptr, dic.Register("ONE_TOO_MANY", &t));
}

// ---- dictionary files and named references -----------------------------------------------

tools::TextureBlockFiles SampleBlock(const char* name) {
  tools::TextureBlockDesc desc;
  tools::TextureBlockImage img;
  img.name = name;
  img.width = img.height = 4;
  // A 4 x 4 image at four bytes per pixel takes 64 bytes; with the 128-byte DDS header the file is
  // 192 bytes.
  img.image = tools::WriteDds(tools::DdsBgra32(4, 4, 1), tools::Bytes(64, 0x22));
  desc.textures2D.push_back(img);
  return tools::WriteTextureBlock(desc);
}

class SysTexDicTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite and nothing is torn down, so tasks, queued commands and
  // registered names can outlast the case that made them.
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    RenderQueuesInit();
  }
  // Hands the frame over and runs the immediate ring as the draw thread does.
  static void DrawFrame() {
    RenderQueuesEndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
    // Only the immediate ring is run, which is why the cases draw through queue 7.
    GetRenderRing()->RunAll();
  }
};

TEST_F(SysTexDicTest, BuildRegistersAndReferencesFindByName) {
  tools::TextureBlockFiles f = SampleBlock("SYS_ICON");
  CSysTexDic dic;
  ASSERT_TRUE(dic.Build(f.header.data(), f.header.size(), f.data.data(), f.data.size()));
  EXPECT_TRUE(dic.IsLoaded());
  // The big-endian word is stored as 00 02 00 00, which reads 0x200 in little-endian order. Had
  // the caller's buffer been swapped, it would read 0x00020000.
  EXPECT_EQ(0x00000200u, base::LoadU32LE(f.header.data())) << "the caller's header is copied, not swapped";

  CSysTexObj found, missing, unowned;
  // A dictionary that never went through Load counts as synchronous, so Init looks the name up at
  // once and needs no task run.
  EXPECT_FALSE(found.Init("SYS_ICON", &dic));
  EXPECT_TRUE(found.IsValid());
  EXPECT_TRUE(missing.Init("NO_SUCH", &dic)) << "synchronous owner, name not found";
  EXPECT_FALSE(missing.IsValid());
  EXPECT_FALSE(unowned.Init("SYS_ICON", nullptr));
  EXPECT_TRUE(unowned.IsValid());
  EXPECT_EQ(dic.GetBlock()->objects2D, TexDicEntryGetTexture(found.GetEntry()));

  // A bind posted into the immediate ring binds the block's texture when
  // the ring runs.
  IDirect3DDevice9Wrapper* d = GfxGetDevice();
  RenderQueuesBeginFrame(1);
  found.Set(7, 0, 2);
  DrawFrame();
  IDirect3DBaseTexture9* bound = nullptr;
  d->GetTexture(2, &bound);
  EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(dic.GetBlock()->textures2D[0]), bound);
  // The device's GetTexture adds a reference, which has to be given back.
  if (bound) bound->Release();
  RenderQueuesBeginFrame(2);
  // Stage 2 still holds the texture from the frame before, so a null result proves that the unbind
  // ran.
  missing.Set(7, 0, 2);
  DrawFrame();
  bound = nullptr;
  d->GetTexture(2, &bound);
  EXPECT_EQ(nullptr, bound) << "no entry: the stage is unbound";

  found.Release();
  missing.Release();
  unowned.Release();
  dic.Release();
  EXPECT_FALSE(dic.IsLoaded());
}

TEST_F(SysTexDicTest, DamagedHeaderLeavesTheDictionaryUnloaded) {
  tools::TextureBlockFiles f = SampleBlock("BROKEN_ICON");
  // Claims 1000 records, far more than this one-texture header holds.
  base::StoreU32BE(f.header.data() + 12, 1000);
  CSysTexDic dic;
  EXPECT_FALSE(dic.Build(f.header.data(), f.header.size(), f.data.data(), f.data.size()));
  EXPECT_FALSE(dic.IsLoaded());
  // The header is checked before any object is made, so no name was registered.
  EXPECT_EQ(nullptr, GetSharedTexDic()->Find("BROKEN_ICON"));
  dic.Release();
}

std::vector<std::string> gLog;
void Collect(const char* text) { gLog.emplace_back(text); }

// A damaged header, or an image that makes no texture, is named once in the
// log with its file, the reason and the offset; the game goes on.
TEST_F(SysTexDicTest, DamagedFilesAreNamedOnceWithTheirReason) {
  engine::file::SimDevice sim;
  gLog.clear();
  engine::file::SetDebugPrintSink(Collect);
  tools::TextureBlockFiles bad = SampleBlock("BAD_HEADER");
  base::StoreU32BE(bad.header.data() + 12, 1000);
  sim.folder.Write("tex/bad.txm", bad.header);
  sim.folder.Write("tex/bad.txv", bad.data);
  tools::TextureBlockFiles cut = SampleBlock("CUT_IMAGE");
  base::StoreU32BE(cut.data.data(), 150);  // the image's own size: the DDS keeps 22 of its 64 pixel bytes
  sim.folder.Write("tex/cut.txm", cut.header);
  sim.folder.Write("tex/cut.txv", cut.data);

  CSysTexDic badDic, cutDic;
  badDic.Load("sim:/tex/bad.txm", "sim:/tex/bad.txv", true);
  cutDic.Load("sim:/tex/cut.txm", "sim:/tex/cut.txv", true);
  engine::file::SetDebugPrintSink(nullptr);
  EXPECT_FALSE(badDic.IsLoaded());
  EXPECT_TRUE(cutDic.IsLoaded()) << "the block loads without the texture";
  // The paths appear without "sim:/", as Load stores them. Offset 4 is where the DDS starts,
  // behind its four-byte size; 150 bytes less the 128-byte DDS header leave the 22 pixel bytes.
  EXPECT_EQ(gLog, (std::vector<std::string>{
                      "texture block refused: tex/bad.txm: texture records reach past the header at offset 12\n",
                      "texture not made: tex/cut.txv: texture CUT_IMAGE: DDS pixel data cut short at offset 4\n"}));
  badDic.Release();
  cutDic.Release();
}

TEST_F(SysTexDicTest, SetFadesInOverTenCalls) {
  CSysTexDic owner;
  owner.Load("sim:/no/such.txm", "sim:/no/such.txv", false);  // never loads
  CSysTexObj obj;
  // An owner loading in the background starts the fade at 0. Queue 1 is not run here, so the entry
  // stays null and the alpha rises regardless.
  obj.Init("X", &owner);
  EXPECT_EQ(0.0f, obj.GetAlpha());
  for (int i = 0; i < 9; ++i) obj.Set(7, 0, 0);
  EXPECT_LT(obj.GetAlpha(), 1.0f);
  // The tenth step is compared with a tolerance because 0.1 is not exact in binary; the next call
  // goes past 1 and is clamped, so that one is compared exactly.
  obj.Set(7, 0, 0);
  EXPECT_FLOAT_EQ(1.0f, obj.GetAlpha());
  obj.Set(7, 0, 0);
  EXPECT_EQ(1.0f, obj.GetAlpha());
  obj.Release();
  owner.Release();
}

TEST_F(SysTexDicTest, BackgroundLoadAndDeferredRelease) {
  engine::file::SimDevice sim;
  tools::TextureBlockFiles f = SampleBlock("BG_ICON");
  sim.folder.Write("tex/bg.txm", f.header);
  sim.folder.Write("tex/bg.txv", f.data);
  // Earlier cases may have left release jobs in queue 5, so the difference is checked rather than
  // the count.
  int32_t drawTasksBefore = TaskQueueGetTaskCount(5);
  CSysTexDic dic;
  dic.Load("sim:/tex/bg.txm", "sim:/tex/bg.txv", false);
  CSysTexObj obj;
  obj.Init("BG_ICON", &dic);
  EXPECT_TRUE(obj.IsLoading());
  // Ten runs count down and the eleventh requests the files, so nothing can be loaded before run
  // 12.
  for (int run = 1; run <= 11; ++run) {
    TaskRunQueue(1);
    ASSERT_FALSE(dic.IsLoaded()) << "run " << run;
    ASSERT_TRUE(obj.IsLoading()) << "run " << run;
  }
  // The files arrive on their own time, so the loop sleeps between polls and gives up after run
  // 1999. It waits for the reference, which may find its entry a run later than the dictionary
  // loads.
  for (int run = 12; run < 2000 && obj.IsLoading(); ++run) {
    TaskRunQueue(1);
    if (!dic.IsLoaded()) ThreadSleep(1);
  }
  ASSERT_TRUE(dic.IsLoaded());
  EXPECT_FALSE(dic.IsLoadTaskAlive());
  EXPECT_FALSE(obj.IsLoading());
  EXPECT_TRUE(obj.IsValid());

  // The names stay until the draw thread has drawn the frame current at the
  // release (the deferred job runs there).
  obj.Release();
  dic.Release();
  EXPECT_FALSE(dic.IsLoaded());
  EXPECT_NE(nullptr, GetSharedTexDic()->Find("BG_ICON")) << "released at once, not after the frame";
  EXPECT_EQ(1, TaskQueueGetTaskCount(5) - drawTasksBefore);
}

TEST_F(SysTexDicTest, ReleaseBeforeTheLoadEndsStopsIt) {
  engine::file::SimDevice sim;
  tools::TextureBlockFiles f = SampleBlock("EARLY_ICON");
  sim.folder.Write("tex/e.txm", f.header);
  sim.folder.Write("tex/e.txv", f.data);
  CSysTexDic dic;
  dic.Load("sim:/tex/e.txm", "sim:/tex/e.txv", false);
  // One run takes the countdown from 10 to 9, so the release comes before any file is requested.
  TaskRunQueue(1);
  EXPECT_TRUE(dic.IsLoadTaskAlive());
  dic.Release();
  EXPECT_FALSE(dic.IsLoadTaskAlive());
  // Twenty more runs are past the twelfth, where a task still alive could first have built the
  // block.
  for (int i = 0; i < 20; ++i) TaskRunQueue(1);
  EXPECT_FALSE(dic.IsLoaded());
  EXPECT_EQ(nullptr, GetSharedTexDic()->Find("EARLY_ICON"));
}

TEST_F(SysTexDicTest, CommonRenderTargetIsFoundByName) {
  CommonRenderTarget* target = GetCommonRenderTarget();
  // The target is one static object for the process, so it is created only if that has not
  // happened yet.
  if (!target->IsCreated()) ASSERT_TRUE(target->Create());
  EXPECT_STREQ("COMMON_RENDER_TARGET_TEXTURE", CommonRenderTarget::GetName());
  CSysTexObj obj;
  // Without an owner the name is looked up straight in the shared dictionary.
  obj.Init(CommonRenderTarget::GetName(), nullptr);
  ASSERT_TRUE(obj.IsValid());
  EXPECT_EQ(target->GetTexture(), TexDicEntryGetTexture(obj.GetEntry()));
  EXPECT_EQ(1024u, target->GetTexture()->GetWidth());
  obj.Release();

  // Drawing into it through the ring: bound at draw time, the former
  // target and render states back afterwards.
  IDirect3DDevice9Wrapper* d = GfxGetDevice();
  auto boundTarget = [d] {
    IDirect3DSurface9* s = nullptr;
    d->GetRenderTarget(0, &s);
    // The reference is given back at once, as the pointer is compared and never used.
    if (s) s->Release();
    return s;
  };
  IDirect3DSurface9* before = boundTarget();
  GfxSetCullMode(3);
  RenderQueuesBeginFrame(GetRenderFrameCounter() + 1);
  target->BeginRender(false);
  EXPECT_TRUE(target->IsRendering());
  EXPECT_EQ(before, boundTarget()) << "nothing happens before the draw thread runs the ring";
  DrawFrame();
  EXPECT_EQ(target->GetRenderTarget()->color, boundTarget());
  EXPECT_EQ(gDefaultRenderStates.cullMode, GfxGetRenderStateCache().cullMode);
  // The end is drawn in a later frame than the begin, so the saved states and former target must
  // survive from one frame to the next.
  RenderQueuesBeginFrame(GetRenderFrameCounter() + 1);
  target->EndRender();
  EXPECT_FALSE(target->IsRendering());
  DrawFrame();
  EXPECT_EQ(before, boundTarget());
  EXPECT_EQ(3u, GfxGetRenderStateCache().cullMode);
}

}  // namespace
