// Voice packs and the stream pack table: slots opening packs on channels,
// the slot rules of changes and unloads, the voice_pack_change range, the
// English renaming, voice lengths, and damaged tables and rows failing only
// their packs. Also the SE bank holders and the event bank.
#include "sound/game/voice_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "base/bytes.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/se_bank_holder.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_pack_test_util.h"

using sound::game::test::PackDesc;
using sound::game::test::SoundFixture;
using sound::game::test::VoicePackFixture;

namespace {

struct VoicePacks : VoicePackFixture {
  void SetUp() override {
    VoicePackFixture::SetUp();
    Load({{"MUSIC", {"BGM_A", "BGM_B"}, false},
          {"VOSCE01", {"VS_a", "VS_B"}},
          {"VOBTL01", {"VB01_0001A", "vb_low"}},
          {"VOSCE01234567", {"VS_LONG"}}});
  }
  static const VoiceLabelEntry* Label(const char* label) { return GetVoiceLabelDictionary()->Find(label); }
};

TEST_F(VoicePacks, SlotsOpenPacksOnChannels) {
  ASSERT_TRUE(LoadVoicePack(0, 0, 2, false, nullptr, true));
  const StreamPackSlot* music = GetStreamPackSlot(0);
  ASSERT_TRUE(music->loaded);
  StreamChannel* c = GetStreamChannel(uint32_t(music->channel));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->category, 1);
  EXPECT_EQ(c->capacity, 2);
  EXPECT_TRUE(c->pauseExempt);
  EXPECT_STREQ(c->labels.path, "Data64/stream/MUSIC.wob");
  ASSERT_NE(Label("BGM_B"), nullptr);
  EXPECT_EQ(Label("BGM_B")->channel, music->channel);

  ASSERT_TRUE(ChangeVoicePack(1, 2, 3, nullptr));
  c = GetStreamChannel(uint32_t(GetStreamPackSlot(1)->channel));
  EXPECT_EQ(c->category, 4);
  EXPECT_FALSE(c->pauseExempt);
  // Changing the pack of a slot closes the old one first.
  ASSERT_TRUE(ChangeVoicePack(1, 1, 3, nullptr));
  EXPECT_EQ(Label("VB01_0001A"), nullptr);
  EXPECT_NE(Label("VS_B"), nullptr);
  EXPECT_EQ(GetStreamPackSlot(1)->pack, 1);

  // Slot 0 is never changed nor unloaded.
  EXPECT_FALSE(ChangeVoicePack(0, 1, 3, nullptr));
  EXPECT_FALSE(UnloadVoicePack(0));
  EXPECT_NE(Label("BGM_A"), nullptr);
  EXPECT_TRUE(UnloadVoicePack(1));
  EXPECT_FALSE(UnloadVoicePack(1));
  EXPECT_EQ(Label("VS_B"), nullptr);
  EXPECT_FALSE(LoadVoicePack(2, 9, 3, true, nullptr, false));  // beyond the pack count
  EXPECT_FALSE(LoadVoicePack(5, 1, 3, true, nullptr, false));
  EXPECT_FALSE(GetStreamPackSlot(2)->loaded);
}

TEST_F(VoicePacks, VoicePackChangeTakesPacksTwoToEleven) {
  ASSERT_TRUE(ChangeVoicePack(1, 1, 3, nullptr));
  for (int32_t pack : {1, 12, -1}) {
    EXPECT_EQ(VoicePackChangeCommand(pack), 1);
    EXPECT_EQ(GetStreamPackSlot(1)->pack, 1) << pack;
  }
  EXPECT_EQ(VoicePackChangeCommand(2), 1);
  EXPECT_EQ(GetStreamPackSlot(1)->pack, 2);
  EXPECT_EQ(GetStreamChannel(uint32_t(GetStreamPackSlot(1)->channel))->capacity, 3);
  // A pack the table lacks leaves the slot empty.
  EXPECT_EQ(VoicePackChangeCommand(11), 1);
  EXPECT_FALSE(GetStreamPackSlot(1)->loaded);
}

TEST_F(VoicePacks, EnglishNamesAreAddedOnceAndOnlyWhereTheyFit) {
  AddEnglishVoiceLabels();
  AddEnglishVoiceLabels();
  const StreamPackTable& t = GetStreamPackTable();
  EXPECT_STREQ(t.packs[0].name, "MUSIC");
  EXPECT_STREQ(t.packs[1].name, "VOSCE01_us");
  EXPECT_STREQ(t.packs[2].name, "VOBTL01_us");
  EXPECT_STREQ(t.packs[3].name, "VOSCE01234567");  // 13 + 3 would not fit
  sound::library::test::MemoryStreamFiles::Get().Put("Data64/stream/VOSCE01_us.wob", {});
  ASSERT_TRUE(ChangeVoicePack(3, 1, 6, nullptr));
  EXPECT_STREQ(GetStreamChannel(uint32_t(GetStreamPackSlot(3)->channel))->labels.path, "Data64/stream/VOSCE01_us.wob");
}

TEST_F(VoicePacks, VoiceLengthFromTheCueUpperCasingOnlyVbLabels) {
  ASSERT_TRUE(ChangeVoicePack(1, 2, 3, nullptr));
  ASSERT_TRUE(ChangeVoicePack(3, 1, 6, nullptr));
  ASSERT_TRUE(LoadVoicePack(0, 0, 2, false, nullptr, true));
  // Cues of 30 entries at 30 per second: one second, 60 frames.
  struct {
    const char* label;
    uint32_t frames;
  } cases[] = {
      {"VB01_0001A", 60}, {"VB01_0001a", 60},  // "VB": the copy is upper-cased
      {"vb_low", 60},     {"VB_LOW", 0},       // other labels as passed
      {"VS_a", 60},       {"VS_A", 0},
      {"BGM_A", 0},  // a pack without cues
      {"NOPE", 0},        {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GetVoiceLength(c.label), c.frames) << c.label;
  EXPECT_EQ(GetVoiceLength(nullptr), 0u);
}

TEST_F(VoicePacks, DamagedRowsFailTheirPackAndFreeTheirBuffers) {
  const tools::Bytes good = table;
  const uint32_t row = base::LoadU32BE(good.data() + 12) + 2 * tools::kStreamPackRowBytes;  // VOBTL01
  const uint32_t labels = base::LoadU32BE(good.data() + row + 24);
  const uint32_t cues = base::LoadU32BE(good.data() + row + 28);
  struct {
    const char* what;
    std::function<void(tools::Bytes&)> spoil;
  } cases[] = {
      {"header block beyond the file", [&](tools::Bytes& b) { base::StoreU32BE(b.data() + row + 20, 0xFFFFFFF0u); }},
      {"label block beyond the file",
       [&](tools::Bytes& b) { base::StoreU32BE(b.data() + row + 24, uint32_t(b.size())); }},
      {"cue block beyond the file",
       [&](tools::Bytes& b) { base::StoreU32BE(b.data() + row + 28, uint32_t(b.size()) + 8); }},
      {"packed size beyond the file", [&](tools::Bytes& b) { base::StoreU32LE(b.data() + cues + 8, 0x7FFFFFF0u); }},
      {"unpacked size too large", [&](tools::Bytes& b) { base::StoreU32LE(b.data() + labels + 12, 0x7FFFFFF0u); }},
      {"broken cue data", [&](tools::Bytes& b) { std::memset(b.data() + cues + 26, 0xA5, 8); }},
      {"name without terminator", [&](tools::Bytes& b) { std::memset(b.data() + row, 'N', 16); }},
      {"not a packed block", [&](tools::Bytes& b) { std::memset(b.data() + labels, 0x77, 24); }},
  };
  for (auto& c : cases) {
    table = good;
    c.spoil(table);
    LoadStreamPackTable(table.data(), uint32_t(table.size()));
    const int64_t heap = HeapBytes();
    EXPECT_FALSE(ChangeVoicePack(1, 2, 3, nullptr)) << c.what;
    EXPECT_FALSE(GetStreamPackSlot(1)->loaded) << c.what;
    EXPECT_EQ(HeapBytes(), heap) << c.what;
    EXPECT_EQ(FindFreeStreamChannel(), 0) << c.what;
    EXPECT_EQ(GetVoiceLabelDictionary()->Find("VB01_0001A"), nullptr) << c.what;
    // The other packs of the table still load.
    EXPECT_TRUE(ChangeVoicePack(3, 1, 6, nullptr)) << c.what;
    EXPECT_TRUE(UnloadVoicePack(3));
  }
}

TEST_F(VoicePacks, DamagedTablesHoldNoPacks) {
  const tools::Bytes good = table;
  struct {
    const char* what;
    std::function<void(tools::Bytes&)> spoil;
  } cases[] = {
      {"cut header", [](tools::Bytes& b) { b.resize(12); }},
      {"pack count beyond the file", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 4, 0x08000000u); }},
      {"pack table beyond the file", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 12, 0xFFFFFFF0u); }},
      {"second table beyond the file", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 8, 0x40000000u); }},
  };
  for (auto& c : cases) {
    table = good;
    c.spoil(table);
    LoadStreamPackTable(table.data(), uint32_t(table.size()));
    EXPECT_TRUE(GetStreamPackTable().packs.empty()) << c.what;
    EXPECT_FALSE(ChangeVoicePack(1, 1, 3, nullptr)) << c.what;
  }
  // A root that makes the stream path longer than 256 characters is
  // refused, not cut.
  LoadStreamPackTable(good.data(), uint32_t(good.size()));
  const std::string root = "sim:/" + std::string(246, 'r') + "/";
  EXPECT_FALSE(ChangeVoicePack(1, 1, 3, root.c_str()));
  EXPECT_TRUE(ChangeVoicePack(1, 1, 3, "sim:/stream/"));
}

TEST_F(VoicePacks, APackWhoseLabelsAreRefusedOpensWithoutLabels) {
  // A label block that unpacks but is no label table, after a good pack on
  // the same channel: the channel opens without labels and closes cleanly.
  tools::VoicePackFiles good = tools::WriteVoicePack("VOSCE01", {"VS_a"}, 480, true);
  tools::StreamPackDesc junk = good.desc;
  junk.name = "JUNK";
  junk.labels = tools::Bytes(96, 0x33);
  table = tools::WriteStreamPackTable({good.desc, junk});
  LoadStreamPackTable(table.data(), uint32_t(table.size()));
  ASSERT_TRUE(ChangeVoicePack(1, 0, 3, nullptr));
  ASSERT_TRUE(ChangeVoicePack(1, 1, 3, nullptr));
  StreamChannel* c = GetStreamChannel(uint32_t(GetStreamPackSlot(1)->channel));
  EXPECT_EQ(GetVoiceLabelCount(&c->labels), 0u);
  EXPECT_EQ(LabelTable::GetCount(&c->labels.labels), 0u);
  EXPECT_EQ(Label("VS_a"), nullptr);
  EXPECT_TRUE(UnloadVoicePack(1));
}

// ---- SE bank holders and the event bank ----

sound::game::SeBankFileOps NoFiles() {
  sound::game::SeBankFileOps o = sound::game::DefaultSeBankFileOps();
  o.open = [](uint64_t*, const char*) { return false; };
  o.simOpen = [](const char*) -> int64_t { return -1; };
  return o;
}

struct SeBankHolders : SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    sound::game::SetSeBankFileOps(NoFiles());
  }
  void TearDown() override {
    for (int32_t h = 0; h < kSeBankHolders; ++h) SeBankHolderUnload(h);
    UnloadEventSeBank();
    sound::game::SetSeBankFileOps(sound::game::DefaultSeBankFileOps());
    SoundFixture::TearDown();
  }
};

TEST_F(SeBankHolders, SameNameLoadsOnceAnotherUnloadsFirst) {
  EXPECT_EQ(LoadSeBankCommand("btl_A", 0), 1);
  const int32_t id = GetSeBankHolder(0)->id;
  ASSERT_EQ(id, kSeBankFirstSlotId);
  EXPECT_STREQ(sound::game::GetSeBankSlot(0)->path, "snd/btl_A.SE3");
  EXPECT_TRUE(SeBankHolderLoad(0, "btl_A"));
  EXPECT_EQ(CountSeBanks(), 1);
  // Another name: the first bank goes before the second is asked for, so
  // the second takes the first's slot.
  EXPECT_TRUE(SeBankHolderLoad(0, "btl_B"));
  EXPECT_EQ(CountSeBanks(), 1);
  EXPECT_EQ(GetSeBankHolder(0)->id, id);
  EXPECT_STREQ(sound::game::GetSeBankSlot(0)->path, "snd/btl_B.SE3");
  // Holders outside 0-2 do nothing; both commands answer 1.
  EXPECT_EQ(LoadSeBankCommand("X", 3), 1);
  EXPECT_EQ(LoadSeBankCommand("X", -1), 1);
  EXPECT_EQ(CountSeBanks(), 1);
  // A name longer than the holder's 75 characters is refused, not cut.
  EXPECT_FALSE(SeBankHolderLoad(0, std::string(76, 'n').c_str()));
  EXPECT_STREQ(GetSeBankHolder(0)->name, "btl_B");
  // Loading until the slot fails (no such file), then empty.
  EXPECT_TRUE(AreSeBankHoldersLoading());
  for (int i = 0; i < 4; ++i) UpdateSeBankLoading();
  EXPECT_TRUE(IsSeBankFailed(id));
  EXPECT_FALSE(AreSeBankHoldersLoading());
  EXPECT_EQ(DeleteSeBankCommand(0), 1);
  EXPECT_EQ(GetSeBankHolder(0)->id, -1);
  EXPECT_EQ(CountSeBanks(), 0);
}

TEST_F(SeBankHolders, EventBankPlaysItsFirstLabel) {
  InitEventSe();
  EXPECT_FALSE(PlayEventSe());
  tools::Bytes image = tools::WriteSe3(tools::ToneSe3({"EV_FIRST", "EV_SECOND"}, 120, 1000, true));
  ASSERT_TRUE(LoadEventSeBank(image.data(), image.size()));
  EXPECT_FALSE(LoadEventSeBank(image.data(), image.size()));  // one at a time
  EXPECT_FALSE(StopEventSe());
  ASSERT_TRUE(PlayEventSe());
  EXPECT_TRUE(IsEventSePlaying());
  UpdateEventSe();
  EXPECT_TRUE(StopEventSe());
  UnloadEventSeBank();
  EXPECT_FALSE(IsEventSePlaying());
  EXPECT_EQ(CountSeBanks(), 0);
  tools::Bytes bad = image;
  bad[0] = 'x';
  EXPECT_FALSE(LoadEventSeBank(bad.data(), bad.size()));
}

}  // namespace
