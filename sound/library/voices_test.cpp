/*
 * Plays synthetic banks through the public sound calls and checks the results in the voice tables,
 * the mixer channels and, at the end, the device output. Each test gets a newly initialised
 * library from the fixture, loads its own bank and moves time on only through woSoundUpdate, so
 * the millisecond values are exact. Many checks depend on the order of calls: a stop, a fade or a
 * volume change shows in the gain only after an update. The group limits in the set-up decide
 * which plays succeed, steal or are refused.
 */
#include "sound/library/voices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sound/library/buses.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"
#include "sound/library/voice_table.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_writer.h"

using namespace sound::library;
using namespace sound::library::mixer::test;

namespace {

// Groups: 0 holds 16, 1 two with "OLD", 2 two, 3 holds 200, 4 none.
tools::Bytes GroupSetup() {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  // Each pair is the limit and the "OLD" flag. 200 is more than the 192 slots, so in group 3 the
  // slots run out before the group does; the limit of 0 makes group 4 a sure way to have a layer
  // fail.
  d.groups = {{16, 0}, {2, 1}, {2, 0}, {200, 0}, {0, 0}};
  return tools::WriteMixerSetup(d);
}

// A looped tone does not end by itself, so a voice disappears only when a test stops it or another
// steals it. The constant sample value makes the expected output a plain product: 16384 is 0.5 of
// full scale.
tools::SoundBankSound Tone(uint16_t channels = 1, int16_t value = 16384, uint32_t frames = 48000) {
  tools::SoundBankSound s;
  s.format = tools::PcmFormatBlock(channels, 48000);
  s.wave = tools::PcmSamples(std::vector<int16_t>(size_t(frames) * channels, value), tools::ChunkOrder::Big);
  s.looped = true;
  s.loopLength = uint32_t(s.wave.size());
  s.fxBus = -1;
  return s;
}

struct Voices : ::testing::Test {
  tools::Bytes setup = GroupSetup();
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  // Kept in the fixture so that the images outlive the library, which TearDown ends before the
  // members are destroyed.
  std::vector<tools::SoundBankImage> banks;

  void SetUp() override {
    device = NextTestDevice(8);
    void* window = TestWindow();
    ASSERT_EQ(woSoundInit(setup.data(), setup.size(), &window), 0u);
    ASSERT_TRUE(WaitForFill(*sound::library::mixer::MixEngine()));
    // A fixed seed makes the plays that draw random numbers repeatable.
    woSoundSrand(1);
  }
  void TearDown() override { woSoundTerm(); }

  // Returns the slot for the play calls, not the bank id. It uses EXPECT because ASSERT returns
  // without a value and would not compile here; a failed load shows up as -1.
  int32_t Load(const std::vector<tools::SoundBankSound>& sounds, uint32_t id = 0) {
    tools::SoundBankDesc d;
    d.bankId = id;
    d.sounds = sounds;
    banks.push_back(tools::WriteSoundBank(d));
    int32_t slot = -1;
    EXPECT_EQ(woSoundLoadBank(banks.back().image.data(), banks.back().image.size(), &slot), 0u);
    return slot;
  }
  // The qualified name is needed: inside the fixture, Voices means the fixture itself.
  static VoiceTables& T() { return *sound::library::Voices(); }
  // Finds the first slot with this id. A layered sound can hold several slots, and an id with only
  // queued layers gives -1.
  static int32_t SlotOf(uint32_t id) {
    for (int32_t i = 0; i < kVoiceSlots; ++i)
      if (T().voices[i].id == id) return i;
    return -1;
  }
  // Releasing and paused voices count as well, since they still hold their slots.
  static int32_t Live() {
    int32_t n = 0;
    for (const Voice& v : T().voices) n += v.state != kFree && v.state != kReserved;
    return n;
  }
};

// ---- play ----

TEST_F(Voices, PlayErrorsAndIds) {
  int32_t bank = Load({Tone()});
  uint32_t id = 0;
  // Refused before an id is taken. That is why the null pointer two lines down uses up 1 and the
  // first good play gets 2.
  EXPECT_EQ(woSoundPlay(bank, 0, -0.5f, 0, 0, &id), kWoSoundNegativeVolume);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(woSoundPlaySimple(bank, 0, nullptr), kWoSoundNoIdPlace);  // the counter moved on: 1
  EXPECT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_EQ(id, 2u);
  // 64 is outside the range of bank slots, while 5 is a proper slot with no bank in it; the two
  // have different codes.
  EXPECT_EQ(woSoundPlaySimple(64, 0, &id), kWoSoundBadBankSlot);
  EXPECT_EQ(woSoundPlaySimple(5, 0, &id), kWoSoundEmptyBankSlot);
  EXPECT_EQ(woSoundPlaySimple(bank, 1, &id), kWoSoundBadSound);
  EXPECT_EQ(woSoundPlaySimpleById(77, 0, &id), kWoSoundNoBankId);
  // Puts the counter one below its last value, so that the next two plays show 0xFFFFFFFF and then
  // the step over 0 to 1.
  SetLastVoiceId(0xFFFFFFFEu);
  EXPECT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_EQ(id, 0xFFFFFFFFu);
  EXPECT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_EQ(id, 1u);
}

TEST_F(Voices, FullOldGroupStartsNothing) {
  tools::SoundBankSound s = Tone();
  s.group = 1;
  int32_t bank = Load({s});
  uint32_t ids[3] = {};
  // All three plays return 0, though the group holds two. The third id is issued without a voice,
  // so only the queries tell it from the others.
  for (uint32_t& id : ids) EXPECT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_EQ(woSoundIsAlive(ids[1]), 1);
  EXPECT_EQ(woSoundIsAlive(ids[2]), 0);
  EXPECT_EQ(woSoundIsFinished(ids[2]), 1);
  EXPECT_EQ(woSoundIsFinished(ids[2] + 1), 0);  // not issued
}

TEST_F(Voices, StealingInAFullGroup) {
  tools::SoundBankSound low = Tone(), high = Tone(), lowest = Tone();
  low.group = high.group = lowest.group = 2;
  low.priority = 10, high.priority = 50, lowest.priority = 5;
  int32_t bank = Load({low, high, lowest});
  uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &a), 0u);  // 10, older
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &b), 0u);  // 10
  // Noted now, because once a is stolen its id is no longer in the table.
  int32_t slotA = SlotOf(a);
  ASSERT_EQ(woSoundPlaySimple(bank, 1, &c), 0u);  // steals the oldest of the lowest: a
  EXPECT_EQ(SlotOf(c), slotA);
  EXPECT_EQ(woSoundIsAlive(a), 0);
  // The candidates are b with 10 and c with 50, so the play succeeds but gets no voice.
  ASSERT_EQ(woSoundPlaySimple(bank, 2, &d), 0u);  // 5 is below every candidate
  EXPECT_EQ(woSoundIsAlive(d), 0);
  EXPECT_EQ(woSoundIsAlive(b), 1);
  // A releasing voice goes first, though b has the lower priority.
  ASSERT_EQ(woSoundStop(c), 0u);
  // No update runs after the stop, so c still holds its place while releasing. With an update or
  // two in between, the slot would simply be free and nothing would be stolen.
  ASSERT_EQ(woSoundPlaySimple(bank, 1, &e), 0u);
  EXPECT_EQ(SlotOf(e), slotA);
  EXPECT_EQ(woSoundIsAlive(b), 1);
}

TEST_F(Voices, AllSlotsBusyStealsTheWeakestOfAnyGroup) {
  // Short silent waves are enough here, as only slots and priorities matter.
  tools::SoundBankSound filler = Tone(1, 0, 256), strong = Tone(1, 0, 256), other = Tone(1, 0, 256);
  filler.group = 3, strong.group = 3, other.group = 0;
  filler.priority = 20, strong.priority = 90, other.priority = 50;
  int32_t bank = Load({filler, strong, other});
  uint32_t id = 0, first = 0;
  for (int i = 0; i < kVoiceSlots; ++i) {
    // The eighth play is the single voice with priority 20 among 191 with 90.
    woSoundPlaySimple(bank, i == 7 ? 0 : 1, &id);
    if (i == 7) first = id;
  }
  EXPECT_EQ(Live(), kVoiceSlots);
  int32_t weakest = SlotOf(first);
  // Group 0 is empty, so its own limit is not the obstacle. With priority 50 the new voice can
  // replace only the 20, which is in group 3.
  woSoundPlaySimple(bank, 2, &id);
  EXPECT_EQ(woSoundGetSlotId(weakest), id);
}

TEST_F(Voices, ProbabilityAndTheRandomTrace) {
  tools::SoundBankSound never = Tone(), always = Tone(), varied = Tone();
  never.probability = 0;
  varied.probability = 50;
  varied.panDepthRange = 0.5f;
  varied.volumeRange = 6.0f;
  varied.pitchRange = 100;
  varied.panRange = 30.0f;
  varied.basePanDepth = 0.2f;
  int32_t bank = Load({never, always, varied});
  uint32_t id = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
    EXPECT_EQ(woSoundIsAlive(id), 0);
  }
  // 100 draws nothing: the generator continues where it was.
  woSoundSrand(99);
  ASSERT_EQ(woSoundPlaySimple(bank, 1, &id), 0u);
  woSoundSrand(99);
  // The first number after seed 99. If the play below drew even once, the last woSoundRand would
  // return the second number instead.
  int32_t next = woSoundRand();
  woSoundSrand(99);
  ASSERT_EQ(woSoundPlaySimple(bank, 1, &id), 0u);
  EXPECT_EQ(woSoundRand(), next);
  // Pan depth, probability, volume, pitch, pan, one draw each (mode 0).
  for (uint32_t seed = 1; seed < 40; ++seed) {
    woSoundSrand(seed);
    int32_t r[5];
    for (int32_t& x : r) x = woSoundRand();
    // The second draw decides the probability: 149 leaves 49 and plays, 150 leaves 50 and does
    // not. Seeds that do not play have no voice to check.
    if (r[1] % 100 >= 50) continue;
    woSoundSrand(seed);
    ASSERT_EQ(woSoundPlaySimple(bank, 2, &id), 0u);
    int32_t slot = SlotOf(id);
    ASSERT_GE(slot, 0) << seed;
    const Voice& v = T().voices[slot];
    EXPECT_FLOAT_EQ(v.panDepth, std::fmin(1.0f, 0.2f + 0.5f * float(r[0]) / 32767.0f));
    EXPECT_FLOAT_EQ(v.randomVolume, 6.0f * float(r[2]) / 32767.0f);
    // Gives 1 to 100 for a range of 100: a draw of 249 becomes 50. The check accepts the value or
    // its half, rounded down, so 51 may appear as 25.
    int32_t pitch = r[3] % 100 + 1;
    EXPECT_TRUE(v.randomPitch == float(pitch) || v.randomPitch == float(pitch / 2)) << v.randomPitch;
    EXPECT_FLOAT_EQ(v.randomPan, 30.0f * float(r[4]) / 32767.0f);
    // Without this the voices of the earlier seeds would fill group 0, which holds 16.
    woSoundStopNow(id);
  }
}

TEST_F(Voices, LayerModes) {
  // Mode 1: the first layer that starts (group 4 allows none: fails).
  tools::SoundBankSound failing = Tone(), ok = Tone();
  failing.group = 4;
  std::vector<tools::SoundBankSound> sounds;
  tools::SoundBankSound head = failing;
  // extraLayers counts the layers after the head, so one play of sound 0 covers sounds 0 to 2.
  head.extraLayers = 2;
  head.layerMode = 1;
  failing.layerMode = ok.layerMode = 1;
  // The head fails, the second layer starts and the third is not tried, which leaves one voice.
  sounds = {head, ok, ok};
  // Mode 2 from 3: until one fails (ok, failing, ok).
  tools::SoundBankSound head2 = ok;
  head2.extraLayers = 2;
  head2.layerMode = 2;
  tools::SoundBankSound f2 = failing, o2 = ok;
  f2.layerMode = o2.layerMode = 2;
  // Sounds 3 to 5: the third could start, but the failure of the second ends the walk before it.
  sounds.insert(sounds.end(), {head2, f2, o2});
  // Mode 3 from 6: the second layer 500 ms after the first releases.
  tools::SoundBankSound head3 = ok, next3 = ok;
  head3.extraLayers = 1;
  head3.layerMode = 3;
  head3.release = 100;
  next3.delay = 500;
  sounds.insert(sounds.end(), {head3, next3});
  int32_t bank = Load(sounds);
  uint32_t id = 0;
  // Counts voices only; a layer still in the queue is not included.
  auto voicesOf = [](uint32_t i) {
    int n = 0;
    for (const Voice& v : T().voices) n += v.id == i;
    return n;
  };
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_EQ(voicesOf(id), 1);
  ASSERT_EQ(woSoundPlaySimple(bank, 3, &id), 0u);
  EXPECT_EQ(voicesOf(id), 1);
  ASSERT_EQ(woSoundPlaySimple(bank, 6, &id), 0u);
  EXPECT_EQ(voicesOf(id), 1);
  // 1000 ms is twice the layer's delay, which shows that the delay does not run from the play.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(woSoundUpdate(100), 0u);
  EXPECT_EQ(voicesOf(id), 1);  // waiting for the first to release
  ASSERT_EQ(woSoundStop(id), 0u);
  // 400 ms: past the release of 100 but short of the delay of 500, so the id lives on through the
  // queue alone.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(woSoundUpdate(100), 0u);
  EXPECT_EQ(voicesOf(id), 0);  // released after 100 ms; the layer waits
  EXPECT_EQ(woSoundIsAlive(id), 1);
  ASSERT_EQ(woSoundUpdate(100), 0u);  // 500 ms after the release began
  int32_t slot = SlotOf(id);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(T().voices[slot].soundIndex, 7);
}

TEST_F(Voices, LayerLimits) {
  // 33 layers without delay in one call: 0x80000000; 65 delayed layers: the
  // queue keeps 64.
  std::vector<tools::SoundBankSound> sounds(33, Tone(1, 0, 256));
  // 32 extra layers and the head make 33, one more than a call can start.
  sounds[0].extraLayers = 32;
  for (int i = 0; i < 65; ++i) {
    tools::SoundBankSound s = Tone(1, 0, 256);
    s.delay = 100;
    sounds.push_back(s);
  }
  // Sound 33 is the head of the delayed set: with 64 extra layers, 65 go to the queue and one is
  // lost, yet the play returns 0.
  sounds[33].extraLayers = 64;
  int32_t bank = Load(sounds);
  uint32_t id = 0;
  EXPECT_EQ(woSoundPlaySimple(bank, 0, &id), kWoSoundFailed);
  // Clears what the failed play may have left, so that it cannot take part in the next count.
  woSoundStopAllNow();
  ASSERT_EQ(woSoundPlaySimple(bank, 33, &id), 0u);
  int queued = 0;
  for (const QueueEntry& q : T().queue) queued += q.id == id;
  EXPECT_EQ(queued, 64);
  EXPECT_EQ(woSoundIsAlive(id), 1);
  ASSERT_EQ(woSoundUpdate(100), 0u);  // 32 start in this update, the rest wait
  int voices = 0;
  for (const Voice& v : T().voices) voices += v.id == id;
  EXPECT_EQ(voices, 16);  // group 0 holds 16: the rest steal among themselves
  // A sound that names itself as its next layer with a huge layer count: the
  // walk ends after 2048 layers.
  tools::SoundBankSound loop = Tone(1, 0, 256);
  // The delay sends each layer to the queue. Without it the limit on starts in one call would end
  // the walk first and the play would fail.
  loop.delay = 100;
  loop.extraLayers = 0x7FFFFFFF;
  loop.nextLayer = 0;
  int32_t self = Load({loop});
  woSoundStopAllNow();
  EXPECT_EQ(woSoundPlaySimple(self, 0, &id), 0u);
}

// Negative indices from a parameter block fail like ones above their range:
// the layer does not start (the play succeeds), or the send is 0.
TEST_F(Voices, NegativeIndicesFromTheSound) {
  tools::SoundBankSound bus = Tone(), group = Tone(), set = Tone(), fx = Tone();
  bus.bus = -1;
  group.group = -2;
  set.set3D = -1;
  fx.fxBus = -3;
  int32_t bank = Load({bus, group, set, fx});
  // The code reports the missing block, but the 3D system is ready for use with its defaults.
  ASSERT_EQ(woSound3DInit(nullptr, 0), kWoSound3DNoBlock);
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.micCurve = -1;
  const float p[3] = {0, 0, 3}, v[3] = {};
  uint32_t id = 0;
  for (int32_t sound : {0, 1}) {
    ASSERT_EQ(woSoundPlaySimple(bank, sound, &id), 0u) << sound;
    ASSERT_EQ(woSoundUpdate(16), 0u);  // a slot chosen before the chain broke goes here
    EXPECT_EQ(woSoundIsAlive(id), 0) << sound;
  }
  ASSERT_EQ(woSound3DPlaySimple(bank, 2, &l, p, v, 0, &id), 0u);
  EXPECT_EQ(woSoundIsAlive(id), 0);
  ASSERT_EQ(woSoundPlaySimple(bank, 3, &id), 0u);
  ASSERT_EQ(woSoundIsAlive(id), 1);
  // A bad effects bus is milder than the other bad indices: the voice starts and only its send is
  // 0.
  EXPECT_EQ(T().mix[SlotOf(id)].sendLevel, 0.0f);
  woSound3DTerm();
}

TEST_F(Voices, FadesPauseAndQueries) {
  // The bank gets id 9, so that the queries by bank id further down cannot pass by using the slot.
  int32_t bank = Load({Tone()}, 9);
  uint32_t id = 0;
  ASSERT_EQ(woSoundPlay(bank, 0, 0.0f, 0, 0, &id), 0u);
  ASSERT_EQ(woSoundStopFade(id, 500), 0u);  // volume 0: at once
  EXPECT_EQ(woSoundIsStopping(id), 1);
  ASSERT_EQ(woSoundPlay(bank, 0, 1.0f, 0, 0, &id), 0u);
  ASSERT_EQ(woSoundFadeVolume(id, 0.5f, 100), 0u);
  // Half of the 100 ms: 1.0 - 0.5 * 0.5 = 0.75.
  ASSERT_EQ(woSoundUpdate(50), 0u);
  float v = 0;
  ASSERT_EQ(woSoundGetVolume(id, &v), 0u);
  EXPECT_FLOAT_EQ(v, 0.75f);
  EXPECT_EQ(woSoundIsFadeDone(id), 0);
  ASSERT_EQ(woSoundUpdate(50), 0u);
  ASSERT_EQ(woSoundGetVolume(id, &v), 0u);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(woSoundIsFadeDone(id), 1);
  EXPECT_EQ(woSoundFadeVolume(12345, 1.0f, 0), 0u);
  // Pause under a global pause: the resume waits for the global resume.
  woSoundSetPauseAllMode(1);
  ASSERT_EQ(woSoundPause(id), 0u);
  ASSERT_EQ(woSoundPauseAll(), 0u);
  EXPECT_EQ(woSoundIsPausedId(id), 1);
  // The resume is accepted, but shows only after woSoundResumeAll.
  ASSERT_EQ(woSoundResume(id), 0u);
  EXPECT_EQ(woSoundIsPausedId(id), 1);
  ASSERT_EQ(woSoundResumeAll(), 0u);
  EXPECT_EQ(woSoundIsPausedId(id), 0);
  EXPECT_EQ(woSoundIsSoundPlaying(9, 0), 1);
  EXPECT_EQ(woSoundIsBankPlaying(9), 1);
  EXPECT_EQ(woSoundIsWavePlaying(bank, 0), 1);
  EXPECT_EQ(woSoundIsSoundLayerPlaying(9, 0), 1);
  EXPECT_EQ(woSoundIsLooping(id), 1);
  int32_t g = -1;
  EXPECT_EQ(woSoundGetGroup(id, -1, &g), 0u);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(woSoundSetVolume(0, 1.0f), kWoSoundBadId);
  EXPECT_EQ(woSoundSetLowPass(id, 1.5f), kWoSoundFailed);
  EXPECT_EQ(woSoundStopNow(id), 0u);
  EXPECT_EQ(woSoundIsFinished(id), 1);
  EXPECT_EQ(woSoundStop(id), kWoSoundBadId);
  int32_t reserved = -1, state = -1;
  ASSERT_EQ(woSoundReserveAnySlot(&reserved), 0u);
  EXPECT_EQ(woSoundGetSlotState(reserved, &state), 0u);
  EXPECT_EQ(state, kReserved);
  // The slots are 0 to 191, so 192 is the first one past the end.
  EXPECT_EQ(woSoundGetSlotState(192, &state), kWoSoundBadSlot);
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  EXPECT_NE(SlotOf(id), reserved);
  EXPECT_EQ(woSoundReleaseSlot(reserved), 0u);
}

// ---- mix values ----

TEST_F(Voices, LevelHeadroomAndGain) {
  tools::SoundBankSound s = Tone();
  s.baseVolume = -6.0f;
  int32_t bank = Load({s});
  uint32_t id = 0;
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  // A reference into the table, so the later checks read the values that each update writes there.
  const Voice& v = T().voices[SlotOf(id)];
  // The base volume of -6 dB less the default headroom of 12 dB is -18 dB, a gain of about 0.126.
  EXPECT_FLOAT_EQ(v.gain, std::exp(0.115129255f * (-6.0f - 12.0f)));
  ASSERT_EQ(woSoundSetHeadroom(0.0f), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_FLOAT_EQ(v.gain, std::exp(0.115129255f * -6.0f));
  // Volume 0 or a muted chain: gain 0, still playing.
  ASSERT_EQ(woSoundSetVolume(id, 0.0f), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_EQ(v.gain, 0.0f);
  EXPECT_EQ(v.state, kPlaying);
  // The volume goes back to 1 first, so that the next gain of 0 can only come from the muted bus.
  ASSERT_EQ(woSoundSetVolume(id, 1.0f), 0u);
  ASSERT_EQ(woSoundMuteBus(0, 0), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_EQ(v.gain, 0.0f);
  EXPECT_EQ(v.state, kPlaying);
}

TEST_F(Voices, AttackAndRelease) {
  tools::SoundBankSound attack = Tone(), cut = Tone();
  attack.attack = 200;
  int32_t bank = Load({attack, cut});
  uint32_t a = 0, b = 0;
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &a), 0u);
  const Voice& v = T().voices[SlotOf(a)];
  EXPECT_EQ(v.gain, 0.0f);
  ASSERT_EQ(woSoundUpdate(50), 0u);  // starting -> playing: no play time yet
  EXPECT_EQ(v.playTime, 0);
  EXPECT_EQ(v.gain, 0.0f);
  float full = std::exp(0.115129255f * -12.0f);
  // 100 of the 200 ms attack: the 50 ms of the first update do not count, so the gain is half of
  // about 0.251.
  ASSERT_EQ(woSoundUpdate(100), 0u);
  EXPECT_FLOAT_EQ(v.gain, full * 0.5f);
  ASSERT_EQ(woSoundUpdate(100), 0u);
  EXPECT_FLOAT_EQ(v.gain, full);
  // A release time of 0: done on the next update, free on the one after.
  ASSERT_EQ(woSoundPlaySimple(bank, 1, &b), 0u);
  // Saved before the stop, because the id can no longer be looked up once the slot is free.
  int32_t slot = SlotOf(b);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  ASSERT_EQ(woSoundStop(b), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_EQ(T().voices[slot].gain, 0.0f);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_EQ(T().voices[slot].state, kFree);
  EXPECT_EQ(woSoundIsFinished(b), 1);
}

TEST_F(Voices, FilterPoolAndSixChannelLfe) {
  tools::SoundBankSound mono = Tone(1, 0, 256);
  // Group 3 has room for all 33 voices. In group 0 they would steal from each other, give their
  // filter blocks back and hide the limit of the pool.
  mono.group = 3;
  tools::SoundBankSound six = Tone(6, 0, 256);
  six.basePan = 70.0f;
  int32_t bank = Load({mono, six});
  uint32_t id = 0;
  for (int i = 0; i < 33; ++i) {
    ASSERT_EQ(woSoundPlayFull(bank, 0, -1, 1, 0, 0, 0, 0.5f, 1.0f, nullptr, nullptr, &id), 0u);
    EXPECT_EQ(T().mix[SlotOf(id)].filter >= 0, i < 32) << i;
  }
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);  // open filters take no block
  EXPECT_EQ(T().mix[SlotOf(id)].filter, -1);
  ASSERT_EQ(woSoundPlay(bank, 1, 1.0f, -40.0f, 0, &id), 0u);
  MixParams d;
  ASSERT_EQ(ComputeVoiceMix(SlotOf(id), &d), 0u);
  // The sound and the play both set a pan, but channel 3 still goes to output 3 with exactly 1.
  EXPECT_EQ(d.matrix[3][3], 1.0f);
}

TEST_F(Voices, VolumeAndRatePushedOnlyWhenChanged) {
  int32_t bank = Load({Tone()});
  uint32_t id = 0;
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  int32_t ch = T().mix[SlotOf(id)].channel;
  ASSERT_GE(ch, 0);
  // Lets the library push its own values first, so that nothing is left to send in the update
  // under test.
  ASSERT_EQ(woSoundUpdate(16), 0u);
  // These values are set directly in the mixer, without the library knowing. If they survive the
  // next update, volume and rate were not pushed again; the 0.9 in the matrix must be overwritten.
  woMixSetVolume(ch, 0.3f);
  woMixSetRate(ch, 1.5f);
  woMixSetGain(ch, 0.9f, 0, 4);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_EQ(woMixGetVolume(ch), 0.3f);
  EXPECT_EQ(woMixGetRate(ch), 1.5f);
  EXPECT_NE(woMixGetChannel(ch)->targetGains[0][4], 0.9f);  // the matrix is pushed every time
}

TEST_F(Voices, SampleFormats) {
  tools::SoundBankSound vag;
  vag.formatType = 2;
  vag.format = tools::VagFormatBlock(24000);
  vag.wave = tools::EncodeVag(std::vector<int16_t>(280, 1000));
  vag.fxBus = -1;
  tools::SoundBankSound odd = Tone();
  odd.formatType = 3;
  tools::SoundBankSound silent = Tone();
  // A format with 0 channels.
  silent.format = tools::PcmFormatBlock(0, 48000);
  tools::SoundBankSound stereo = Tone(2);
  int32_t bank = Load({vag, odd, silent, stereo});
  uint32_t id = 0;
  ASSERT_EQ(woSoundPlaySimple(bank, 0, &id), 0u);
  const auto* ch = woMixGetChannel(T().mix[SlotOf(id)].channel);
  EXPECT_EQ(ch->sourceRate, 24000u);
  // Unlike a layer refused by its group, a sound that cannot be decoded makes the play itself
  // fail.
  EXPECT_EQ(woSoundPlaySimple(bank, 1, &id), kWoSoundUnplayable);
  EXPECT_EQ(woSoundPlaySimple(bank, 2, &id), kWoSoundUnplayable);
  ASSERT_EQ(woSoundPlaySimple(bank, 3, &id), 0u);
  EXPECT_EQ(woMixGetChannel(T().mix[SlotOf(id)].channel)->sourceChannels, 2u);
}

TEST_F(Voices, ThreeDVoices) {
  int32_t bank = Load({Tone()});
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.micCurve = -1;
  float p[3] = {0, 0, 20}, v[3] = {};
  uint32_t id = 0;
  // Without a 3D system the layer does not start; the play still succeeds.
  EXPECT_EQ(woSound3DPlaySimple(bank, 0, &l, p, v, 0, &id), 0u);
  EXPECT_EQ(woSoundIsAlive(id), 0);
  // Missing pointers are reported even though no 3D system exists yet.
  EXPECT_EQ(woSound3DPlaySimple(bank, 0, nullptr, p, v, 0, &id), kWoSound3DNoListener);
  EXPECT_EQ(woSound3DPlaySimple(bank, 0, &l, p, nullptr, 0, &id), kWoSound3DNoVelocity);
  ASSERT_EQ(woSound3DInit(nullptr, 0), kWoSound3DNoBlock);
  ASSERT_EQ(woSound3DPlaySimple(bank, 0, &l, p, v, 0, &id), 0u);
  const Voice& voice = T().voices[SlotOf(id)];
  EXPECT_EQ(voice.is3D, 1);
  EXPECT_FLOAT_EQ(voice.gain, std::exp(0.115129255f * (-6.0f - 12.0f)));  // 20 units: -6 dB
  EXPECT_FLOAT_EQ(voice.result3D.priorityFactor, 0.7f);
  p[2] = 100.0f;
  // The update call only stores the new placement; the gain is checked after woSoundUpdate has
  // mixed it.
  ASSERT_EQ(woSound3DUpdateVoice(id, &l, p, v, 0), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  EXPECT_NEAR(voice.gain, std::exp(0.115129255f * (-20.0f - 12.0f)), 1e-6f);
  // A zero front vector gives no direction to calculate with, so the update is refused.
  WoSound3DListener bad = l;
  bad.front[2] = 0.0f;
  EXPECT_EQ(woSound3DUpdateVoice(id, &bad, p, v, 0), kWoSound3DCalcFailed);
  EXPECT_EQ(woSound3DUpdateVoice(id + 1, &l, p, v, 0), kWoSoundBadId);
  // The segment lies evenly to both sides of the listener, which puts the source straight ahead at
  // x = 0.
  float a[3] = {-10, 0, 20}, b[3] = {10, 0, 20};
  ASSERT_EQ(woSound3DPlayLineSimple(bank, 0, &l, a, b, v, 0, &id), 0u);
  EXPECT_EQ(T().voices[SlotOf(id)].source.position[0], 0.0f);
  woSound3DTerm();
}

// A bank sound through woSoundPlay reaches the device with the formula's
// gain and pan.
TEST_F(Voices, PlayedSoundReachesTheOutput) {
  int32_t bank = Load({Tone(1, 16384)});
  uint32_t id = 0;
  ASSERT_EQ(woSoundPlay(bank, 0, 1.0f, 40.0f, 0, &id), 0u);
  ASSERT_EQ(woSoundUpdate(16), 0u);
  auto& engine = *sound::library::mixer::MixEngine();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ConsumeOne(engine, *device));
  const float* block = woMixGetOutputBlock();
  float pan[6];
  woSoundPan(40.0f, 1.0f, 0.0f, pan);
  // The default headroom of 12 dB gives about 0.251; times the sample value of 0.5 that is about
  // 0.126 before the pan.
  float gain = std::exp(0.115129255f * -12.0f) * 0.5f;
  // Reads frame 100 of an interleaved block with 8 channels. Channel 3 is left out, as the pan
  // comparison does not apply to it.
  for (int c = 0; c < 6; ++c)
    if (c != 3) EXPECT_NEAR(block[100 * 8 + c], gain * pan[c], 1e-4f) << c;
  // A positive pan must favour channel 1 over channel 0. This catches swapped sides even if
  // woSoundPan and the mix agreed on the mistake.
  EXPECT_GT(block[100 * 8 + 1], block[100 * 8 + 0]);
}

}  // namespace
