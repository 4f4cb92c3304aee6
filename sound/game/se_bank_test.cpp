// SE banks: SE3 attachment and its refusals, label registration order, the
// voice-language path, the fixed banks and the background loader with its
// states, each failing through the file calls.
#include "sound/game/se_bank.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/bytes.h"
#include "sound/game/game_sound_test_util.h"

using sound::game::test::SoundFixture;

namespace {

// Files the fake file calls serve, and the call that fails.
struct FakeFiles {
  // Keyed by the exact path the loader asks for, "sim:" prefix included for the fixed banks.
  std::map<std::string, tools::Bytes> files;
  std::string failing;  // "open", "load", "read"
  // While true, a slot that has opened its file stays in the loading state, which lets a test look
  // at the loader halfway.
  bool busy = false;
  // The path opened last. Size and read calls look the file up by it and ignore the handle, which
  // works because one file is open at a time.
  std::string open;
  // Counts release calls, so a test can tell that a failure gave the file back.
  int releases = 0;
} gFake;

sound::game::SeBankFileOps FakeOps() {
  sound::game::SeBankFileOps o{};
  o.open = [](uint64_t* h, const char* name) {
    // A name that is not in the map fails just like the forced failure, so both ways to a failed
    // open can be tested.
    if (gFake.failing == "open" || !gFake.files.count(name)) return false;
    gFake.open = name;
    *h = 1;
    return true;
  };
  o.load = [](const uint64_t*, bool) { return gFake.failing != "load"; };
  o.isBusy = [](const uint64_t*) { return gFake.busy; };
  o.getSize = [](const uint64_t*, bool) { return uint32_t(gFake.files[gFake.open].size()); };
  o.readPart = [](const uint64_t*, void* to, uint32_t, uint32_t size, bool, bool) {
    if (gFake.failing == "read") return false;
    std::memcpy(to, gFake.files[gFake.open].data(), size);
    return true;
  };
  o.release = [](uint64_t* h, bool) {
    *h = 0;
    ++gFake.releases;
  };
  o.simOpen = [](const char* path) -> int64_t {
    auto it = gFake.files.find(path);
    if (it == gFake.files.end()) return -1;
    gFake.open = path;
    return 3;
  };
  o.simSize = [](int32_t) -> int64_t { return int64_t(gFake.files[gFake.open].size()); };
  o.simRead = [](int32_t, void* to, uint32_t size) -> int64_t {
    std::memcpy(to, gFake.files[gFake.open].data(), size);
    return size;
  };
  o.simClose = [](int32_t) {};
  return o;
}

// The voice language the loader sees: 0 selects the Japanese files, 1 the "US_" ones.
int gLanguage = 0;

struct SeBanks : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    // The fake and the language are globals, so each test starts by resetting what the last one
    // left.
    gFake = FakeFiles{};
    gLanguage = 0;
    sound::game::GameSoundServices s;
    s.getAudioLanguage = [] { return gLanguage; };
    sound::game::SetGameSoundServices(s);
    sound::game::SetSeBankFileOps(FakeOps());
  }
  void TearDown() override {
    // The fixed banks are static and outlive the test, so they are detached before the base
    // fixture is torn down.
    UnloadFixedSeBanks();
    sound::game::SetSeBankFileOps(sound::game::DefaultSeBankFileOps());
    SoundFixture::TearDown();
  }
  static tools::Bytes File(const std::vector<std::string>& labels, uint32_t id) {
    return tools::WriteSe3(tools::ToneSe3(labels, id, 20));
  }
};

TEST_F(SeBanks, AttachRefusesDamagedFilesAndRegistersGoodOnes) {
  const tools::Bytes good = File({"SE_ONE", "SE_TWO"}, 5);
  // The header's two offsets, read from the good file so that the cases below can aim at the table
  // and the bank image.
  const uint32_t tableAt = base::LoadU32LE(good.data() + 8), bankAt = base::LoadU32LE(good.data() + 12);
  struct Case {
    const char* name;
    size_t size;         // of the good file, cut
    uint32_t at, value;  // a word to overwrite (at 0xFFFF: none)
  };
  // The first four cases fail in the header checks: 15 bytes is one short of the header, and an
  // offset equal to the file size is the smallest one refused. In the last two the offsets are
  // valid, so the refusal has to come from the label table or the bank image itself.
  const Case cases[] = {
      {"header cut", 15, 0xFFFF, 0},
      {"bad magic", good.size(), 0, 0x33455320},
      {"table past the end", good.size(), 8, uint32_t(good.size())},
      {"bank past the end", good.size(), 12, 0xFFFFFFF0u},
      {"table count past the end", good.size(), tableAt + 4, 0x00FFFFFFu},
      {"bank cut", bankAt + 40, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    tools::Bytes f(good.begin(), good.begin() + long(c.size));
    if (c.at != 0xFFFF) base::StoreU32LE(f.data() + c.at, c.value);
    Se3Attachment a;
    EXPECT_FALSE(AttachSe3Image(&a, f.data(), f.size())) << c.name;
    EXPECT_FALSE(a.attached) << c.name;
    // A refused image must leave no label behind in the dictionary.
    EXPECT_EQ(GetSeLabelDictionary()->Find("SE_ONE"), nullptr) << c.name;
  }
  Se3Attachment none;
  EXPECT_FALSE(AttachSe3Image(&none, nullptr, 0));

  tools::Bytes f = good;
  Se3Attachment a;
  ASSERT_TRUE(AttachSe3Image(&a, f.data(), f.size()));
  const SeLabelEntry* two = GetSeLabelDictionary()->Find("SE_TWO");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->bank, a.bank.bank);
  // SE_TWO is the second record, so its sound number is 1.
  EXPECT_EQ(two->sound, 1);
  EXPECT_STREQ(SeBank::GetLabel(&a.bank, 1), "SE_TWO");
  // Index 2 equals the label count and is the first one out of range.
  EXPECT_EQ(SeBank::GetLabel(&a.bank, 2), nullptr);
  DetachSe3Image(&a);
  EXPECT_EQ(GetSeLabelDictionary()->Find("SE_TWO"), nullptr);
  // The table is still filled in after the detach; the cleared registered flag makes this null.
  EXPECT_EQ(SeBank::GetLabel(&a.bank, 0), nullptr);
}

TEST_F(SeBanks, FirstRegisteredLabelWins) {
  Se3Attachment* first = Bank({"SE_SHARED", "SE_A"});
  Se3Attachment* later = Bank({"SE_B", "SE_SHARED"});
  EXPECT_EQ(GetSeLabelDictionary()->Find("SE_SHARED")->bank, first->bank.bank);
  // The later bank also lists SE_SHARED, but the entry belongs to the first bank, so this detach
  // must leave it alone.
  DetachSe3Image(later);
  ASSERT_NE(GetSeLabelDictionary()->Find("SE_SHARED"), nullptr);
  EXPECT_EQ(GetSeLabelDictionary()->Find("SE_B"), nullptr);
  DetachSe3Image(first);
  EXPECT_EQ(GetSeLabelDictionary()->Find("SE_SHARED"), nullptr);
}

TEST_F(SeBanks, VoiceLanguagePicksTheBattlePath) {
  struct Case {
    int language;
    const char* name;
    const char* path;
  };
  // The first three match, and "Snd/bTl" with its seven characters is the shortest name that can.
  // The directory comes out in lower case while the rest keeps its case. A backslash, a name of
  // six characters, another prefix and language 0 each leave the path unchanged.
  const Case cases[] = {
      {1, "snd/btl_m02.SE3", "snd/US_btl_m02.SE3"},
      {1, "SND/BTL_M02.SE3", "snd/US_BTL_M02.SE3"},
      {1, "Snd/bTl", "snd/US_bTl"},
      {1, "snd\\btl_m02.SE3", "snd\\btl_m02.SE3"},
      {1, "snd/bt", "snd/bt"},
      {1, "snd/map_01.SE3", "snd/map_01.SE3"},
      {0, "snd/btl_m02.SE3", "snd/btl_m02.SE3"},
  };
  for (const Case& c : cases) {
    gLanguage = c.language;
    const int32_t id = LoadSeBankByName(c.name);
    ASSERT_GE(id, kSeBankFirstSlotId) << c.name;
    EXPECT_STREQ(sound::game::GetSeBankSlot(id - kSeBankFirstSlotId)->path, c.path) << c.name;
    EXPECT_TRUE(UnloadSeBankById(id));
  }
  // A path that does not fit is refused, not cut.
  const std::string longName = "snd/btl" + std::string(248, 'x');
  // The name has 7 + 248 = 255 characters and just fits 256 bytes with its terminator. Language 1
  // adds "US_", which makes 258 and is refused.
  gLanguage = 1;
  EXPECT_EQ(LoadSeBankByName(longName.c_str()), -1);
  gLanguage = 0;
  // Getting the first slot also shows that the refusal above did not use it up.
  EXPECT_EQ(LoadSeBankByName(longName.c_str()), kSeBankFirstSlotId);
}

TEST_F(SeBanks, FixedBanksAndTheLanguageFile) {
  const char* const paths[] = {"sim:/snd/STC_SYS.SE3", "sim:/snd/STC_FSP.SE3", "sim:/snd/STC_BTL.SE3",
                               "sim:/snd/STC_MAP.SE3"};
  for (uint32_t i = 0; i < 4; ++i) gFake.files[paths[i]] = File({"FIXED_" + std::to_string(i)}, 10 + i);
  gFake.files["sim:/snd/BTL_M01.SE3"] = File({"VOICE_JP"}, 20);
  // Two labels here against one in the Japanese file, so the label count alone tells which was
  // loaded.
  gFake.files["sim:/snd/US_BTL_M01.SE3"] = File({"VOICE_US", "VOICE_US2"}, 21);
  gLanguage = 1;
  LoadAllFixedSeBanks();
  for (int32_t id = 0; id < 4; ++id) EXPECT_EQ(GetSeBankLabelCount(id), 1u) << id;
  EXPECT_EQ(GetSeBankLabelCount(4), 2u);
  char label[64];
  EXPECT_TRUE(GetSeBankLabel(2, 0, label, sizeof label));
  EXPECT_STREQ(label, "FIXED_2");
  // Index 1 equals the count of this bank. The buffer still holds "FIXED_2" from the call before,
  // so the next check proves it is emptied.
  EXPECT_FALSE(GetSeBankLabel(2, 1, label, sizeof label));
  EXPECT_STREQ(label, "");
  EXPECT_NE(GetSeLabelDictionary()->Find("VOICE_US"), nullptr);
  EXPECT_EQ(GetSeLabelDictionary()->Find("VOICE_JP"), nullptr);
  UnloadFixedSeBanks();
  EXPECT_EQ(GetSeBankLabelCount(0), 0u);
  EXPECT_EQ(GetSeLabelDictionary()->Find("FIXED_0"), nullptr);
  gLanguage = 0;
  LoadLanguageSeBank();
  EXPECT_NE(GetSeLabelDictionary()->Find("VOICE_JP"), nullptr);
  // A missing file leaves its bank unregistered.
  gFake.files.erase("sim:/snd/STC_BTL.SE3");
  // Banks 0-3 were unloaded above, so the zero count of bank 2 can only come from its missing
  // file.
  LoadFixedSeBanks();
  EXPECT_EQ(GetSeBankLabelCount(2), 0u);
  EXPECT_EQ(GetSeBankLabelCount(3), 1u);
}

TEST_F(SeBanks, OneLoadAtATime) {
  gFake.files["snd/A.SE3"] = File({"SLOT_A"}, 30);
  gFake.files["snd/B.SE3"] = File({"SLOT_B"}, 31);
  gFake.busy = true;
  const int32_t a = LoadSeBankByName("snd/A.SE3"), b = LoadSeBankByName("snd/B.SE3");
  EXPECT_EQ(a, 16);
  EXPECT_EQ(b, 17);
  // Slot 0 opens its file and takes the loader; slot 1, reached later in the same pass, finds it
  // busy and stays requested.
  UpdateSeBankLoading();
  EXPECT_EQ(sound::game::GetSeBankSlot(0)->state, kSeBankLoading);
  EXPECT_EQ(sound::game::GetSeBankSlot(1)->state, kSeBankRequested);
  gFake.busy = false;
  UpdateSeBankLoading();  // A reads; B waits for the loader
  EXPECT_EQ(sound::game::GetSeBankSlot(0)->state, kSeBankRead);
  EXPECT_EQ(sound::game::GetSeBankSlot(1)->state, kSeBankRequested);
  UpdateSeBankLoading();  // A registers, B starts and reads
  EXPECT_TRUE(IsSeBankLoaded(a));
  EXPECT_EQ(sound::game::GetSeBankSlot(1)->state, kSeBankRead);
  // The third call since the files became ready: B was read in the call that registered A, so two
  // banks take three calls and not four.
  UpdateSeBankLoading();
  EXPECT_TRUE(IsSeBankLoaded(b));
  EXPECT_FALSE(sound::game::IsSeBankLoaderBusy());
  EXPECT_NE(GetSeLabelDictionary()->Find("SLOT_B"), nullptr);
  EXPECT_EQ(CountSeBanks(), 2);
  UnloadAllSeBanks();
  EXPECT_EQ(CountSeBanks(), 0);
  EXPECT_EQ(GetSeLabelDictionary()->Find("SLOT_A"), nullptr);
}

TEST_F(SeBanks, UnloadingARequestedSlotLeavesTheRunningLoad) {
  gFake.files["snd/A.SE3"] = File({"SLOT_A"}, 30);
  gFake.busy = true;
  // Both slots ask for the same file; a path is not shared between slots, so b waits its turn like
  // any other request.
  const int32_t a = LoadSeBankByName("snd/A.SE3"), b = LoadSeBankByName("snd/A.SE3");
  UpdateSeBankLoading();
  // b is only requested and does not own the file, so the loader must stay busy with a.
  EXPECT_TRUE(UnloadSeBankById(b));
  EXPECT_FALSE(UnloadSeBankById(b));
  EXPECT_TRUE(sound::game::IsSeBankLoaderBusy());
  gFake.busy = false;
  // The first call reads, the second registers.
  UpdateSeBankLoading();
  UpdateSeBankLoading();
  EXPECT_TRUE(IsSeBankLoaded(a));
  // Unloading a slot that holds the file frees the loader.
  gFake.busy = true;
  // This load is stopped in the loading state, where the slot does own the file.
  const int32_t c = LoadSeBankByName("snd/A.SE3");
  UpdateSeBankLoading();
  EXPECT_TRUE(sound::game::IsSeBankLoaderBusy());
  EXPECT_TRUE(UnloadSeBankById(c));
  EXPECT_FALSE(sound::game::IsSeBankLoaderBusy());
}

TEST_F(SeBanks, EveryLoadingStateFails) {
  tools::Bytes notSe3 = File({"BAD"}, 40);
  // Breaks the magic, so the file loads in full and is refused only when it is attached.
  notSe3[0] ^= 0xFF;
  gFake.files["snd/GOOD.SE3"] = File({"GOOD"}, 41);
  gFake.files["snd/BAD.SE3"] = notSe3;
  // One byte more than the whole SE heap, so the allocation fails whatever else is in use.
  gFake.files["snd/HUGE.SE3"] = tools::Bytes(kSeHeapBytes + 1, 0);
  struct Case {
    const char* failing;
    const char* file;
  };
  // Taken before the loop to show at its end that no failure kept heap memory.
  const uint32_t heapFree = SeHeapFreeBytes();
  const Case cases[] = {{"open", "snd/GOOD.SE3"}, {"", "snd/MISSING.SE3"},  {"load", "snd/GOOD.SE3"},
                        {"", "snd/HUGE.SE3"},     {"read", "snd/GOOD.SE3"}, {"", "snd/BAD.SE3"}};
  for (const Case& c : cases) {
    gFake.failing = c.failing;
    const int releases = gFake.releases;
    const int32_t id = LoadSeBankByName(c.file);
    // The bad file fails last, in the second call. The third shows that a failed slot stays
    // failed.
    for (int i = 0; i < 3; ++i) UpdateSeBankLoading();
    EXPECT_TRUE(IsSeBankFailed(id)) << c.failing << " " << c.file;
    EXPECT_FALSE(IsSeBankLoaded(id));
    // Holds even when the open itself failed, since each failure in the loader releases the
    // handle.
    EXPECT_GT(gFake.releases, releases) << c.file;
    EXPECT_FALSE(sound::game::IsSeBankLoaderBusy());
    EXPECT_TRUE(UnloadSeBankById(id));
  }
  // The read failure and the bad file had already allocated their images; the unload is what gave
  // them back.
  EXPECT_EQ(SeHeapFreeBytes(), heapFree);
}

TEST_F(SeBanks, SlotIdsCountsAndRegisteredImages) {
  // Without an update call the requests just hold their slots, so the file need not exist.
  for (int i = 0; i < kSeBankSlots; ++i) EXPECT_EQ(LoadSeBankByName("snd/X.SE3"), kSeBankFirstSlotId + i);
  EXPECT_EQ(LoadSeBankByName("snd/X.SE3"), -1);
  tools::Bytes image = File({"REGISTERED"}, 50);
  // The image is good; it is refused because no slot is free.
  EXPECT_EQ(RegisterSeBankImage(image.data(), image.size()), -1);
  // Leaves slots 3 and 7 in use, which are ids 19 and 23.
  for (int i = 0; i < kSeBankSlots; ++i)
    if (i != 3 && i != 7) UnloadSeBankById(kSeBankFirstSlotId + i);
  EXPECT_EQ(GetSeBankIdAt(0), 19);
  EXPECT_EQ(GetSeBankIdAt(1), 23);
  EXPECT_EQ(GetSeBankIdAt(2), 0);
  // 15 and 40 lie just outside the slot ids 16..39.
  EXPECT_FALSE(UnloadSeBankById(15));
  EXPECT_FALSE(UnloadSeBankById(40));
  const int32_t id = RegisterSeBankImage(image.data(), image.size());
  // The lowest free slot is taken, here slot 0.
  EXPECT_EQ(id, 16);
  EXPECT_TRUE(IsSeBankLoaded(id));
  EXPECT_EQ(GetSeBankLabelCount(id), 1u);
  tools::Bytes bad = image;
  bad[0] = 0;
  EXPECT_EQ(RegisterSeBankImage(bad.data(), bad.size()), -1);
  // The two requests and the registered image; the refused one left its slot free.
  EXPECT_EQ(CountSeBanks(), 3);
  UnloadAllSeBanks();  // before the image goes
}

}  // namespace
