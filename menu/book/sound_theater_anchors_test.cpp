// A list image laid out by Python's struct module, as it is (stored) and
// packed by Python's zlib and lzma, read by the theater: every value the
// Python writer put there, in each of the three forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/book/sound_theater.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

#include "menu/book/anchors/sound_theater_anchors.h"

tools::Bytes Pack(const tools::Bytes& entry0) {
  std::vector<tools::Fps4Entry> entries(1);
  entries[0].name = "SOUNDTHEATER.BIN";
  entries[0].data = entry0;
  return tools::WriteFps4(std::move(entries), tools::Fps4Options{}).pack;
}

TEST(SoundTheaterAnchors, PythonsListReadsTheSameStoredAndPackedByZlibAndLzma) {
  const tools::Bytes raw(std::begin(kTheaterAnchorImage), std::end(kTheaterAnchorImage));
  const tools::Bytes forms[] = {
      tools::WritePackedStored(raw),
      tools::Bytes(std::begin(kTheaterAnchorZlib), std::end(kTheaterAnchorZlib)),
      tools::Bytes(std::begin(kTheaterAnchorLzma), std::end(kTheaterAnchorLzma)),
  };
  GameDataReset();
  GetGameData().GetPCStatus(4)->SetArtsUseCount(12, 3);
  GetGameData().SetResultVoiceFlag(8, true);
  for (const tools::Bytes& form : forms) {
    const tools::Bytes pack = Pack(form);
    ASSERT_TRUE(SoundTheaterLoadPack(pack.data(), pack.size()).ok()) << SoundTheaterLastError();
    const uint32_t counts[] = {1, 2, 3, 2, 2, 1, 99};
    for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(SoundTheaterGetCount(k), counts[k - 1]) << k;
    EXPECT_EQ(SoundTheaterFindTrackIndex(900), 0);
    EXPECT_EQ(SoundTheaterFindTrackIndex(300), 1);
    EXPECT_EQ(SoundTheaterFindTrackIndex(600), 2);
    EXPECT_STREQ(SoundTheaterGetTitleText(0, 1), "VOICES");
    EXPECT_EQ(SoundTheaterGetTitleValue(0, 3), 40001);
    EXPECT_EQ(SoundTheaterGetTitleEntryB(0, 0), 1);
    EXPECT_EQ(SoundTheaterGetTitleEntryA(0, 1), 1);
    EXPECT_TRUE(SoundTheaterIsTrackKind2(300));
    EXPECT_EQ(SoundTheaterGetEntryValue(0, 6), 77);
    EXPECT_EQ(SoundTheaterGetEntryValue(0, 7), 0x11);
    EXPECT_EQ(SoundTheaterGetEntryValue(0, 12), 1);
    EXPECT_EQ(SoundTheaterGetEntryValue(0, 15), 40012);
    EXPECT_STREQ(SoundTheaterGetEntryText(0, 4), "STP_STREAM_PACK_VOSCE03");
    EXPECT_STREQ(SoundTheaterGetEntryText(1, 4), "null");
    const int32_t values900[] = {1, 900, 0, 40100, 40101, 1, 1, 1, 240, 5, 40102, 0, 6, 2};
    for (int32_t k = 1; k <= 14; ++k) EXPECT_EQ(SoundTheaterGetTrackValue(900, k), values900[k - 1]) << k;
    EXPECT_STREQ(SoundTheaterGetTrackText(600, 2), "VS_ANCHOR_C");
    EXPECT_EQ(SoundTheaterGetTrackValue(600, 3), 1);
    // Entry 0: character 4's arts 12; its tracks: voice bit 8 (900) and a
    // value of 0 (300, which also asks for the clear). Entry 1: after the
    // clear, with a condition kind every value passes.
    EXPECT_TRUE(SoundTheaterIsEntryOpen(0));
    EXPECT_TRUE(SoundTheaterIsTrackOpen(900));
    EXPECT_FALSE(SoundTheaterIsTrackOpen(300));
    EXPECT_FALSE(SoundTheaterIsEntryOpen(1));
    GetGameData().SetClearFlag(1);
    EXPECT_TRUE(SoundTheaterIsTrackOpen(300));
    EXPECT_TRUE(SoundTheaterIsEntryOpen(1));
    EXPECT_TRUE(SoundTheaterIsTrackOpen(600));
    GetGameData().SetClearFlag(0);
    SoundTheaterUnload();
  }
}

}  // namespace
