/*
 * Registers bank images built in memory and compares the codes, slots and values that the public
 * calls return. The library is started before each test and shut down after it, so the slot
 * numbers and bank counts expected here begin from empty tables. Registration is tried first with
 * sound images, then with full tables, an occupied stack slot, damaged bytes and oversized memory
 * totals. The query tests then load a bank whose fields were set beforehand and read them back by
 * slot and by bank id. Several tests load the same image more than once, which is allowed and
 * takes a new slot each time.
 */
#include "sound/library/sound_bank.h"

#include <gtest/gtest.h>

#include "sound/library/sound_library.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_writer.h"

using namespace sound::library;

namespace {

// The wave is silence at 2 bytes per sample, so its size is frames * 2 * channels: 50 stereo
// frames give 200 bytes.
tools::SoundBankSound Pcm(uint16_t channels, uint32_t frames) {
  tools::SoundBankSound s;
  s.format = tools::PcmFormatBlock(channels, 48000);
  s.wave.assign(size_t(frames) * 2 * channels, 0);
  return s;
}

// Both waves come to 200 bytes (100 mono frames, 50 stereo frames), although their channel and
// frame counts differ.
tools::SoundBankDesc TwoSounds(uint32_t id = 7) {
  tools::SoundBankDesc d;
  d.bankId = id;
  d.sounds = {Pcm(1, 100), Pcm(2, 50)};
  return d;
}

// The setup bytes are a member, so they outlive the whole test, including the shutdown in
// TearDown. A failed ASSERT in SetUp skips the test body.
struct Banks : ::testing::Test {
  tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
  void SetUp() override { ASSERT_EQ(woSoundInitNoWindow(setup.data(), setup.size()), 0u); }
  void TearDown() override { woSoundTerm(); }
};

TEST_F(Banks, VersionAndMarkerBytes) {
  struct Case {
    uint8_t b0, b1, b2;
    uint32_t code;
  };
  // The first row is the accepted baseline. Each other row changes a single byte of it, which ties
  // each error code to one byte.
  for (const Case& c : {Case{1, 2, 1, 0}, Case{1, 2, 2, kWoSoundBadBankVersion}, Case{2, 2, 1, kWoSoundBadByteOrder}}) {
    tools::SoundBankDesc d = TwoSounds();
    d.marker = c.b0, d.major = c.b1, d.minor = c.b2;
    tools::SoundBankImage img = tools::WriteSoundBank(d);
    int32_t slot = -1;
    EXPECT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), &slot), c.code);
    if (c.code == 0) EXPECT_EQ(woSoundUnloadBank(slot), 0u);
  }
}

TEST_F(Banks, SameImageTwiceUsesTwoSlotsAndTwoHandleSets) {
  tools::SoundBankImage img = tools::WriteSoundBank(TwoSounds());
  int32_t a = -1, b = -1, ha = -1, hb = -1;
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), &a), 0u);
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), &b), 0u);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(BankWaveHandle(a, 1, &ha), 0u);
  ASSERT_EQ(BankWaveHandle(b, 1, &hb), 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(woSoundGetBankCount(), 2);
  // Both slots carry id 7; the lookup answers with the lower one.
  EXPECT_EQ(woSoundFindBank(7), 0);
  int32_t state = -1;
  EXPECT_EQ(woSoundGetBankState(1, &state), 0u);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(woSoundGetBankState(2, &state), 0u);
  EXPECT_EQ(state, 0);
  // Slots run from 0 to 63, so 64 is the first bad one. The out value is still written, as -1,
  // whereas an empty slot is a success with state 0.
  EXPECT_EQ(woSoundGetBankState(64, &state), kWoSoundBadBankSlot);
  EXPECT_EQ(state, -1);
}

TEST_F(Banks, SlotsAndWaveTableRunOut) {
  // 64 banks of 64 sounds fill the 4096 waves; the 65th bank has no slot.
  tools::SoundBankDesc d;
  d.sounds.assign(64, Pcm(1, 4));
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u) << i;
  EXPECT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), kWoSoundBanksFull);
  // One bank leaves: 64 waves are free, so a 65-sound bank meets a full wave
  // table at its 4097th wave.
  ASSERT_EQ(woSoundUnloadBank(5), 0u);
  tools::SoundBankDesc big;
  big.sounds.assign(65, Pcm(1, 4));
  tools::SoundBankImage bigImg = tools::WriteSoundBank(big);
  EXPECT_EQ(woSoundLoadBank(bigImg.image.data(), bigImg.image.size(), nullptr), kWoSoundWaveRefused);
  // The refused bank has also given back its slot: 63 remain from the 64 loaded less the one
  // unloaded.
  EXPECT_EQ(woSoundGetBankCount(), 63);
  // The failed bank left no handle: a 64-sound bank still fits.
  EXPECT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
}

TEST_F(Banks, PushOntoALoadedSlotAndPop) {
  tools::SoundBankImage img = tools::WriteSoundBank(TwoSounds());
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
  int32_t slot = -1;
  // A push wants the slot at the stack top, here 0, and does not look for another free one as a
  // load does.
  EXPECT_EQ(woSoundPushBank(img.image.data(), img.image.size(), &slot), kWoSoundBankSlotUsed);
  EXPECT_EQ(woSoundPopBank(), kWoSoundStackEmpty);  // the stack top did not move
  ASSERT_EQ(woSoundUnloadBank(0), 0u);
  EXPECT_EQ(woSoundPushBank(img.image.data(), img.image.size(), &slot), 0u);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(woSoundPopBank(), 0u);
  EXPECT_EQ(woSoundGetBankCount(), 0);
  // Passing null as separate data is an error of its own; the call does not fall back to the waves
  // inside the image.
  EXPECT_EQ(woSoundLoadBankWithData(img.image.data(), img.image.size(), nullptr, 0, nullptr), kWoSoundNoData);
}

// Every range of a damaged image is refused with the wave-table code, and
// nothing is registered.
TEST_F(Banks, DamagedImagesAreRefused) {
  tools::SoundBankImage good = tools::WriteSoundBank(TwoSounds());
  const tools::Bytes& g = good.image;
  // The offset table follows the header with 4 bytes per sound, so its second word is where the
  // entry of sound 1 starts, counted from the image start.
  uint32_t entry1 = base::LoadU32LE(g.data() + tools::kBankHeaderBytes + 4);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Each row overwrites one little-endian word. "entry outside" starts within the image but leaves
  // 100 bytes where header and parameters need 48 + 140 = 188. The wave size 0xFFFFFFFF would wrap
  // a 32-bit sum with any offset above 0 to a small end position, so the range check must not add
  // in 32 bits.
  const Case cases[] = {
      {"sound count over 2048", 12, 2049},
      {"sound count past the table", 12, 1000},
      {"offset table outside", 24, 0xFFFFFFF0u},
      {"entry outside", tools::kBankHeaderBytes + 4, uint32_t(g.size() - 100)},
      {"format block outside", entry1 + 28, 0x7FFFFFFF},
      {"wave data outside", entry1 + 24, 0xFFFFFF00u},
      {"wave size outside", entry1 + 20, 0xFFFFFFFFu},
      {"data offset outside", 16, uint32_t(g.size() + 1)},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's damage from causing the next row's refusal.
    tools::Bytes bad = g;
    base::StoreU32LE(bad.data() + c.at, c.value);
    EXPECT_EQ(woSoundLoadBank(bad.data(), bad.size(), nullptr), kWoSoundWaveRefused) << c.what;
    EXPECT_FALSE(CheckBankImage(base::ByteView(bad.data(), bad.size()), nullptr)) << c.what;
  }
  // 27 bytes cut the last byte off the header word at offset 24; size - 1 leaves the header whole
  // and drops just the final byte of the image.
  for (size_t cut : {size_t(3), size_t(27), g.size() - 1}) {
    EXPECT_EQ(woSoundLoadBank(const_cast<uint8_t*>(g.data()), cut, nullptr), kWoSoundWaveRefused) << cut;
  }
  EXPECT_EQ(woSoundGetBankCount(), 0);
  // Separate data is checked against its own size.
  tools::SoundBankDesc d = TwoSounds();
  d.separateData = true;
  tools::SoundBankImage apart = tools::WriteSoundBank(d);
  EXPECT_EQ(woSoundLoadBankWithData(apart.image.data(), apart.image.size(), apart.data.data(), apart.data.size() - 1,
                                    nullptr),
            kWoSoundWaveRefused);
  EXPECT_EQ(
      woSoundLoadBankWithData(apart.image.data(), apart.image.size(), apart.data.data(), apart.data.size(), nullptr),
      0u);
}

TEST_F(Banks, LayersWalk) {
  // Sound 0 has 2 further layers; its own next is -1 (sound 1 follows),
  // sound 1's next is 7.
  tools::SoundBankDesc d;
  d.sounds.assign(8, Pcm(1, 4));
  d.sounds[0].extraLayers = 2;
  d.sounds[1].nextLayer = 7;
  // The walk from sound 0 goes to 1, then 7, and stops after the 2 extra layers. The starting
  // sound is not counted or listed.
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  int32_t slot = -1;
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), &slot), 0u);
  int32_t layers[4] = {}, count = 0;
  EXPECT_EQ(woSoundGetLayers(slot, 0, layers, 4, &count), 0u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(layers[0], 1);
  EXPECT_EQ(layers[1], 7);
  EXPECT_EQ(woSoundGetLayersById(99, 0, layers, 4, &count), kWoSoundNoBankId);
  EXPECT_EQ(woSoundGetLayers(slot, 0, nullptr, 4, &count), kWoSoundFailed);
}

TEST_F(Banks, SampleCountsByFormatType) {
  tools::SoundBankDesc d;
  d.bankId = 3;
  auto sound = [](int32_t type, tools::Bytes format, size_t waveBytes) {
    tools::SoundBankSound s;
    s.formatType = type;
    s.format = std::move(format);
    s.wave.assign(waveBytes, 0);
    return s;
  };
  // One block serves several types with a different count at each offset (777 at 0, 555 at 16, 999
  // at 28), so the result shows which field was read.
  tools::Bytes be(32, 0);  // types 5, 6, 7: big-endian fields
  base::StoreU32BE(be.data(), 777);
  base::StoreU32BE(be.data() + 8, 2);
  base::StoreU32BE(be.data() + 12, 32000);
  base::StoreU32BE(be.data() + 16, 555);
  base::StoreU16BE(be.data() + 22, 1);
  base::StoreU32BE(be.data() + 24, 16000);
  base::StoreU32BE(be.data() + 28, 999);
  tools::Bytes le8(28, 0);
  base::StoreU32LE(le8.data() + 4, 44100);
  base::StoreU32LE(le8.data() + 24, 4444);
  d.sounds = {sound(1, tools::PcmFormatBlock(2, 48000), 4000),
              sound(2, tools::VagFormatBlock(22050), 160),
              sound(5, be, 0),
              sound(6, be, 0),
              sound(7, be, 0),
              sound(8, le8, 0),
              sound(9, be, 0),
              sound(1, {}, 4)};
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  int32_t slot = -1;
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), &slot), 0u);
  struct Case {
    int32_t sound;
    uint32_t code, frames;
  };
  // Sound 0: 4000 bytes / (2 channels * 2 bytes) = 1000 frames. Sound 1: 160 bytes are 10 VAG
  // blocks of 16 bytes, each 28 samples, so 280. Sounds 2 to 5 have no wave bytes and take the
  // count from the format block. Sound 7 has no format block, and 8 is past the last index.
  for (const Case& c : {Case{0, 0, 1000}, Case{1, 0, 280}, Case{2, 0, 777}, Case{3, 0, 555}, Case{4, 0, 999},
                        Case{5, 0, 4444}, Case{6, 0, 0}, Case{7, kWoSoundBadSound, 0}, Case{8, kWoSoundBadSound, 0}}) {
    // The 123 would survive if a failing call left the output alone; 0 is expected there instead.
    uint32_t frames = 123;
    EXPECT_EQ(woSoundGetSampleCount(slot, c.sound, &frames), c.code) << c.sound;
    EXPECT_EQ(frames, c.frames) << c.sound;
  }
  uint32_t ms = 0;
  EXPECT_EQ(woSoundGetLengthMs(slot, 0, &ms), 0u);
  EXPECT_EQ(ms, 20u);  // 1000 frames at 48 kHz
  EXPECT_EQ(woSoundGetLengthMsById(3, 1, &ms), 0u);
  // 280 * 1000 / 22050 is 12.69; the fraction is dropped.
  EXPECT_EQ(ms, 12u);                                           // 280 at 22050
  // Type 9 reports 0 frames as a success, but a length needs a rate to divide by.
  EXPECT_EQ(woSoundGetLengthMs(slot, 6, &ms), kWoSoundFailed);  // rate 0
  EXPECT_EQ(ms, 0u);
  EXPECT_EQ(woSoundGetSampleCount(64, 0, &ms), kWoSoundBadBankSlot);
}

TEST_F(Banks, LengthOfALongSoundDoesNotWrap) {
  // 10,000,000 frames at 48 kHz: 208,333 ms (a 32-bit product would wrap).
  tools::SoundBankDesc d;
  tools::SoundBankSound s;
  // Type 8 reads its frame count from the format block, so a long sound needs no wave data.
  s.formatType = 8;
  s.format.assign(28, 0);
  base::StoreU32LE(s.format.data() + 4, 48000);
  base::StoreU32LE(s.format.data() + 24, 10000000);
  d.sounds = {s};
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
  uint32_t ms = 0;
  EXPECT_EQ(woSoundGetLengthMs(0, 0, &ms), 0u);
  EXPECT_EQ(ms, 208333u);
}

TEST_F(Banks, SoundQueriesAndById) {
  tools::SoundBankDesc d = TwoSounds(42);
  d.sounds[1].looped = true;
  d.sounds[1].group = 3;
  d.sounds[1].set3D = 5;
  d.sounds[1].centreMix = 0.25f;
  d.sounds[1].user[2] = -9;
  d.sounds[1].baseVolume = -6;
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
  int32_t v = 0;
  float f = 0;
  EXPECT_EQ(woSoundIsLoopSoundById(42, 1), 1);
  EXPECT_EQ(woSoundIsLoopSoundById(42, 0), 0);
  // An unknown id gives the same 0 as a sound that does not loop; this query has no separate error
  // value.
  EXPECT_EQ(woSoundIsLoopSoundById(43, 1), 0);
  EXPECT_EQ(woSoundGetSoundFormatById(42, 1), 1);
  EXPECT_EQ(woSoundGetSoundFormat(0, 2), -1);
  EXPECT_EQ(woSoundGetSoundGroupById(42, 1, &v), 0u);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(woSoundGetSoundGroupById(41, 1, &v), kWoSoundNoBankId);
  EXPECT_EQ(woSoundGet3DSetById(42, 1), 5);
  EXPECT_EQ(woSoundGetCentreMixById(42, 1), 0.25f);
  EXPECT_EQ(woSoundGetCentreMixById(1, 1), -1.0f);
  EXPECT_EQ(woSoundGetUserValueById(42, 1, 2, &v), 0u);
  EXPECT_EQ(v, -9);
  // User values are numbered 0 to 3: four words from offset 172 end at 188, the end of the
  // parameter block.
  EXPECT_EQ(woSoundGetUserValue(0, 1, 4, &v), kWoSoundFailed);
  EXPECT_EQ(woSoundGetBaseVolumeById(42, 1, &f), 0u);
  EXPECT_EQ(f, -6.0f);
  // Written through slot 1 and read through slot 0: the volume is stored in the caller's image,
  // which both slots refer to.
  EXPECT_EQ(woSoundSetBaseVolume(1, 1, -3.0f), 0u);  // the image is shared
  EXPECT_EQ(woSoundGetBaseVolume(0, 1, &f), 0u);
  EXPECT_EQ(f, -3.0f);
  EXPECT_EQ(woSoundSetBaseVolume(1, 2, -3.0f), kWoSoundBadSound);
  int32_t id = 0;
  EXPECT_EQ(woSoundGetBankId(1, &id), 0u);
  EXPECT_EQ(id, 42);
  EXPECT_EQ(woSoundGetBankId(2, &id), kWoSoundEmptyBankSlot);
  EXPECT_EQ(id, -1);
  uint32_t u = 0;
  EXPECT_EQ(woSoundGetImageSoundCount(img.image.data(), img.image.size()), 2);
  EXPECT_EQ(woSoundGetImageSoundCount(nullptr, 0), -1);
  EXPECT_EQ(woSoundGetImageWaveSize(img.image.data(), img.image.size(), 1, &u), 0u);
  EXPECT_EQ(u, 200u);
  // The image queries answer a bad sound index with the general failure code, not
  // kWoSoundBadSound.
  EXPECT_EQ(woSoundGetImageWaveSize(img.image.data(), img.image.size(), 2, &u), kWoSoundFailed);
}

TEST_F(Banks, MemoryTotalIsLimited) {
  tools::SoundBankDesc d = TwoSounds();
  d.memorySize = 0x18000000;
  tools::SoundBankImage img = tools::WriteSoundBank(d);
  ASSERT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
  // One bank of 0x18000000 fits, but two would total 0x30000000, which is over the limit.
  EXPECT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), kWoSoundMemoryRefused);
  // Read as signed, this size would pull the total below the limit, so it has to be refused for
  // its sign.
  d.memorySize = 0x80000000u;  // negative
  tools::SoundBankImage neg = tools::WriteSoundBank(d);
  EXPECT_EQ(woSoundLoadBank(neg.image.data(), neg.image.size(), nullptr), kWoSoundMemoryRefused);
  ASSERT_EQ(woSoundUnloadBank(0), 0u);
  // Loading succeeds again because the unload took the first bank's size off the total.
  EXPECT_EQ(woSoundLoadBank(img.image.data(), img.image.size(), nullptr), 0u);
}

}  // namespace
