// The sound theater's list through the file system and from memory: the
// magic and version, the counts before and after the load, the track index,
// the conditions and the availability rules, the texts, the playback calls
// on the game sound, the save block, and lists that do not fit their image.
#include "menu/book/sound_theater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "tools/sound_theater_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

using tools::Bytes;

// Exercises the sound theater's list with a demo list that a writer builds in memory, and judges
// the results through the public queries. Each test runs between a SetUp that resets the game
// data, the story value, the flag bits and the recorder, and a TearDown that unloads the list and
// empties the hooks. Sound goes nowhere: the installed callbacks append a line to a shared log and
// keep a little playing state, which the tests compare or the theater asks back. Conditions are
// steered from outside through the two globals and the game data, so a test can open an entry
// after the list is loaded.
struct Calls {
  std::vector<std::string> log;
  bool musicPlaying = false;
  std::string musicLabel;
  bool voicePlaying = false;
};
// The callbacks below capture nothing, so the record they write to has to be reachable without an
// object; this static is that one place.
Calls& Heard() {
  static Calls calls;
  return calls;
}

// Starting from a new Calls drops the log and the playing flags of the test before, so a test can
// compare the whole log.
void InstallRecorder() {
  Heard() = Calls{};
  SoundTheaterSound s;
  // The volume is logged as a whole number, so 95.0 appears as 95. The call also sets the state
  // that isMusicPlaying and isMusicLabel answer from.
  s.playMusic = [](const char* label, int32_t fade, float volume) {
    Heard().log.push_back("music " + std::string(label) + " " + std::to_string(fade) + " " +
                          std::to_string(int(volume)));
    Heard().musicPlaying = true;
    Heard().musicLabel = label;
    return true;
  };
  s.playMusicFade = [](const char* label, int32_t fade, float volume) {
    Heard().log.push_back("cut " + std::string(label) + " " + std::to_string(fade) + " " + std::to_string(int(volume)));
    Heard().musicPlaying = true;
    Heard().musicLabel = label;
    return true;
  };
  // Stopping music is just logged; musicPlaying stays true afterwards, so a test has to look for a
  // music stop in the log and not in the playing query.
  s.stopMusic = [](int32_t fade) { Heard().log.push_back("stop music " + std::to_string(fade)); };
  s.stopAllMusic = [](int32_t fade) { Heard().log.push_back("stop all music " + std::to_string(fade)); };
  s.pauseMusic = [] { Heard().log.push_back("pause"); };
  s.resumeMusic = [] { Heard().log.push_back("resume"); };
  s.setMusicVolume = [](float v, int32_t t) {
    Heard().log.push_back("volume " + std::to_string(int(v)) + " " + std::to_string(t));
    return true;
  };
  s.isMusicPlaying = [] { return Heard().musicPlaying; };
  s.isMusicLabel = [](const char* label) { return Heard().musicLabel == label; };
  s.isMusicPaused = [] { return false; };
  // The word root is added when a root path comes in. An expected line without it therefore also
  // checks that the path was null.
  s.changeVoicePack = [](int32_t slot, int32_t pack, int32_t capacity, const char* root) {
    Heard().log.push_back("pack " + std::to_string(slot) + " " + std::to_string(pack) + " " + std::to_string(capacity) +
                          (root ? " root" : ""));
    return true;
  };
  s.playVoice = [](uint32_t key, const char* label, uint32_t flags) {
    Heard().log.push_back("voice " + std::to_string(key) + " " + label + " " + std::to_string(flags));
    Heard().voicePlaying = true;
    return true;
  };
  // Unlike a music stop, a voice stop clears its flag.
  s.stopVoice = [](uint32_t key) {
    Heard().log.push_back("stop voice " + std::to_string(key));
    Heard().voicePlaying = false;
    return true;
  };
  s.stopAllVoices = [] { Heard().log.push_back("stop all voices"); };
  // One flag stands for every key, so the key in use shows in the log and not in this answer.
  s.isVoicePlaying = [](uint32_t) { return Heard().voicePlaying; };
  s.isVoiceKeyInUse = [](uint32_t) { return Heard().voicePlaying; };
  SetSoundTheaterSound(s);
}

// The hooks read these two at each call, so a test may change them after the load and see the
// rules react at once.
int32_t gStory = 0;
std::vector<int32_t> gBits;

class SoundTheaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A function-local static runs its initializer once per process, so the heap, the tasks and
    // the handle pool are not set up a second time when the suite is repeated.
    static const bool started = [] {
      MainHeapInit();
      TaskSystemInit();
      FileHandlePoolInit();
      return true;
    }();
    (void)started;
  }
  // Leaves the clear flag, the story value and the bits at zero or empty, so whatever opens in a
  // test was opened by that test or needs no condition.
  void SetUp() override {
    GameDataReset();
    GetGameData().SetClearFlag(0);
    gStory = 0;
    gBits.clear();
    SetSoundTheaterHooks(
        {[] { return gStory; }, [](int32_t bit) { return std::find(gBits.begin(), gBits.end(), bit) != gBits.end(); }});
    InstallRecorder();
    SetTextLanguage(1);
    // TearDown deletes the dictionary, so normally each test gets a new empty one here, and the
    // two texts have to be set again.
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetText(30613, "Music", "Music");
    SetText(30627, "Demo A", "Demo A");
  }
  // The hooks and sound callbacks are global, so they are replaced by empty ones; otherwise the
  // next user of the theater would still reach this recorder.
  void TearDown() override {
    SoundTheaterUnload();
    SetSoundTheaterSound({});
    SetSoundTheaterHooks({});
    DeleteStringDic();
  }
  // Loads the demo list (or another) from memory.
  void LoadDemo(const tools::SoundTheaterListDesc& desc = tools::DemoSoundTheaterList()) {
    // The pack is a local that is gone when the tests query the list, so the load may not depend
    // on the caller's bytes afterwards. A failed ASSERT leaves just this helper; the calling test
    // goes on.
    const Bytes pack =
        tools::WriteSoundTheaterPack(tools::WriteSoundTheaterList(desc), tools::DemoSoundTheaterStrings());
    ASSERT_TRUE(SoundTheaterLoadPack(pack.data(), pack.size()).ok()) << SoundTheaterLastError();
  }
  Bytes Image(const tools::SoundTheaterListDesc& desc) { return tools::WriteSoundTheaterList(desc); }
  // Refused with a reason naming `what`.
  void ExpectRefused(const Bytes& image, const std::string& what) {
    // The demo list has 7 tracks, so a count of 0 for kind 3 shows that nothing of a refused list
    // can be queried.
    const Bytes pack = tools::WriteSoundTheaterPack(image, {});
    const base::Status s = SoundTheaterLoadPack(pack.data(), pack.size());
    EXPECT_FALSE(s.ok()) << what;
    EXPECT_NE(SoundTheaterLastError().find(what), std::string::npos) << SoundTheaterLastError();
    EXPECT_FALSE(SoundTheaterIsReady());
    EXPECT_EQ(SoundTheaterGetCount(3), 0u);
  }
};

TEST_F(SoundTheaterTest, LoadsThroughTheFileSystemAndCountsOnlyOnceReady) {
  engine::file::SimDevice sim;
  // The file holds the same demo pack that the other tests build in memory, so the counts below
  // hold for both ways in.
  sim.folder.Write("menu/SoundTheater.dat", tools::DemoSoundTheaterPack());
  EXPECT_EQ(SoundTheaterGetCount(7), 0u) << "not loaded";
  ASSERT_TRUE(SoundTheaterLoad(false));
  // A small file may be read within the request; while it is still busy a
  // second load is refused and nothing is counted.
  if (SoundTheaterIsBusy()) {
    EXPECT_FALSE(SoundTheaterLoad(false)) << "a load under way";
    EXPECT_EQ(SoundTheaterGetCount(7), 0u) << "before the load completes";
    EXPECT_FALSE(SoundTheaterIsReady());
  }
  // Completion needs the file task to be polled. The loop is bounded, 2000 turns of at least about
  // a millisecond, so a load that hangs fails the next assertion instead of blocking the run.
  for (int i = 0; i < 2000 && !SoundTheaterIsReady(); ++i) {
    FileTaskPoll(0);
    ThreadSleep(1);
  }
  ASSERT_TRUE(SoundTheaterIsReady()) << SoundTheaterLastError();
  EXPECT_EQ(FileHandleCount(), 0) << "the handle is released";
  EXPECT_EQ(SoundTheaterGetCount(7), 99u);
  // Position i holds the answer for kind i + 1: kind 1 is the 2 titles, kind 2 the 5 entries, kind
  // 3 the 7 tracks and kind 4 the 4 conditions. Kinds 0 and 8 lie outside the range and answer 0.
  const uint32_t counts[] = {2, 5, 7, 4, 5, 2, 99, 0};
  for (int32_t kind = 1; kind <= 8; ++kind) EXPECT_EQ(SoundTheaterGetCount(kind), counts[kind - 1]) << kind;
  EXPECT_EQ(SoundTheaterGetCount(0), 0u);
  SoundTheaterUnload();
  EXPECT_FALSE(SoundTheaterIsReady());
  // Waiting for the load binds it at once.
  ASSERT_TRUE(SoundTheaterLoad(true));
  EXPECT_TRUE(SoundTheaterIsReady());
  SoundTheaterUnload();
  // A missing file is not loaded and says why.
  std::filesystem::remove(sim.folder.Path("menu/SoundTheater.dat"));
  // The return value is left unchecked; the state after the wait decides, whether the request or
  // its completion reports the failure.
  SoundTheaterLoad(true);
  for (int i = 0; i < 200 && SoundTheaterIsBusy(); ++i) FileTaskPoll(0);
  EXPECT_FALSE(SoundTheaterIsReady());
  EXPECT_EQ(SoundTheaterGetCount(7), 0u);
  EXPECT_EQ(FileHandleCount(), 0);
}

TEST_F(SoundTheaterTest, EveryByteOfTheMagicAndTheVersionCount) {
  tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  Bytes image = Image(d);
  // Flipping 0x20 changes the case of a letter, K (0x4B) to k (0x6B), so a comparison that ignores
  // case would fail here. The name has seven letters, so the eighth byte is compared as well.
  for (size_t i = 0; i < 8; ++i) {
    Bytes bad = image;
    bad[i] ^= 0x20;
    ExpectRefused(bad, "KZRSTDF");
  }
  // The magic is intact here, so the refusal has to come from the version test.
  d.version = 10001;
  ExpectRefused(Image(d), "version");
  // Forty bytes keep the whole magic but end inside the header, whose fields reach at least to
  // byte 80. Such an image is refused under the magic's message.
  ExpectRefused(Bytes(image.begin(), image.begin() + 40), "KZRSTDF");
  // A good list still loads after a row of refusals, so a failed load leaves nothing behind that
  // blocks the next one.
  LoadDemo();
  EXPECT_TRUE(SoundTheaterIsReady());
}

TEST_F(SoundTheaterTest, SectionsAndStringsThatDoNotFitAreRefused) {
  const tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  const Bytes image = Image(d);
  // Each case overwrites one 32-bit header field at the byte offset at. Some values are picked to
  // wrap in 32 bits: 0xFFFFFFF0 plus 16 is 0, and 0x40000000 times 4 is 0. A bounds test done in
  // 32 bits would let them through.
  struct Case {
    size_t at;
    uint32_t value;
    const char* what;
  } cases[] = {
      {20, 1000, "title table"},
      {28, 0x40000000, "entry table"},
      {36, 99, "track table"},
      {40, 0xFFFFFFF0, "condition table"},
      {48, uint32_t(image.size()), "list A"},
      {56, 5000, "list B"},
      {64, 1u << 30, "condition-kind"},
      {68, uint32_t(image.size()) + 1, "condition-value"},
      {76, uint32_t(image.size()), "string area"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps exactly one field wrong, so the reason found belongs to
    // that field.
    Bytes bad = image;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    ExpectRefused(bad, c.what);
  }
  // A track name past the string area, and one without its zero byte.
  const uint32_t tracks = image[32] | image[33] << 8;
  Bytes far = image;
  // The name offset starts 4 bytes into the first track record, and this is its byte 4. Setting it
  // to 1 adds 2^32, which a check of the low half alone would overlook.
  far[tracks + 4 + 4] = 1;  // the offset's high word
  ExpectRefused(far, "track name");
  Bytes open = image;
  open.back() = 'x';  // the area's last text loses its terminator
  ExpectRefused(open, "not terminated");
}

TEST_F(SoundTheaterTest, TracksAreFoundByIdAndNegativeIdsNever) {
  tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  d.tracks.clear();
  std::vector<int32_t> ids;
  // The ids are 1, 4, 7 up to 1498, so there are gaps between neighbours for the lookups that have
  // to fail.
  for (int32_t i = 0; i < 500; ++i) ids.push_back(3 * i + 1);
  std::mt19937 random(7);
  // Out of order on purpose: the lookup has to return the position in the list, not the rank of
  // the id. The seed is fixed, so a failure can be repeated.
  std::shuffle(ids.begin(), ids.end(), random);
  for (int32_t id : ids) d.tracks.push_back({id, "T", "MUS_DEMO_A", 0, 0, 0, 0, 60, 0, 0, 0, 0});
  // Makes entry 0 span all 500 tracks, so that position 499 is the last good one and 500 the first
  // bad one.
  d.entries[0].trackCount = 500;
  LoadDemo(d);
  for (size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(SoundTheaterFindTrackIndex(ids[i]), int32_t(i)) << ids[i];
    EXPECT_EQ(SoundTheaterGetTrackValue(ids[i], 2), ids[i]);
  }
  // 0, 2 and 3 lie beside existing ids and 1501 is the next in the series. -1 and -4 are the
  // negatives of existing ids, and INT32_MIN has no positive counterpart.
  for (int32_t missing : {0, 2, 3, 1501, -1, -4, INT32_MIN}) {
    EXPECT_FALSE(SoundTheaterHasTrack(missing)) << missing;
    EXPECT_EQ(SoundTheaterGetTrackValue(missing, 1), 0) << "a missing track answers 0";
  }
  EXPECT_EQ(SoundTheaterGetEntryTrack(0, 499), d.tracks[499].id);
  EXPECT_EQ(SoundTheaterGetEntryTrack(0, 500), 0);
  EXPECT_EQ(SoundTheaterGetEntryTrack(0, -1), 0);
}

TEST_F(SoundTheaterTest, ConditionKindsAndTheirValues) {
  LoadDemo();
  CPCStatus* pc = GetGameData().GetPCStatus(3);
  ASSERT_NE(pc, nullptr);
  pc->SetArtsUseCount(12, 1);
  GetGameData().SetResultVoiceFlag(40, true);
  gBits = {17};
  // Kinds 0, 4 and 9 pass although nothing was set for them. Kind 2 asks a flag bit, and a
  // negative bit passes unasked. Kind 3 asks the use count of that character's arts, so 12 passes
  // for character 3 alone. Kind 5 asks a voice flag. Kind 1 passes at equality, as 0 against a
  // story value of 0 shows.
  struct Case {
    int32_t kind, value, character;
    bool pass;
  } cases[] = {
      {0, 5, 0, true},   {9, 1, 0, true},    {4, 1, 0, true},   {1, 0, 0, true},   {2, -3, 0, true},
      {2, 17, 0, true},  {2, 16, 0, false},  {2, 18, 0, false}, {3, 12, 3, true},  {3, 13, 3, false},
      {3, 12, 0, false}, {3, 12, 10, false}, {5, 40, 0, true},  {5, 41, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SoundTheaterTestCondition(c.kind, c.value, c.character), c.pass) << c.kind << " " << c.value;
  // Progress is compared without sign: a negative story value is above any.
  gStory = 999999;
  EXPECT_FALSE(SoundTheaterTestCondition(1, 1000000, 0));
  gStory = 1000000;
  EXPECT_TRUE(SoundTheaterTestCondition(1, 1000000, 0));
  // Read without sign, -1 is 4294967295, well above 1000000.
  gStory = -1;
  EXPECT_TRUE(SoundTheaterTestCondition(1, 1000000, 0));
  // Characters 1 to 9 only.
  for (int32_t c = 1; c <= 9; ++c) GetGameData().GetPCStatus(c)->SetArtsUseCount(2, 1);
  for (int32_t c = 0; c <= 10; ++c) EXPECT_EQ(SoundTheaterTestCondition(3, 2, c), c >= 1 && c <= 9) << c;
}

TEST_F(SoundTheaterTest, EntriesAndTracksOpenByTheirFlagsTheClearAndTheirConditions) {
  LoadDemo();
  // Entry 0: no conditions; entry 1: after the clear (entry and tracks);
  // entry 2: story progress and flag bit 9; entry 3: character 1's arts 5.
  EXPECT_TRUE(SoundTheaterIsEntryOpen(0));
  EXPECT_FALSE(SoundTheaterIsEntryOpen(1));
  EXPECT_FALSE(SoundTheaterIsEntryOpen(2));
  EXPECT_FALSE(SoundTheaterIsEntryOpen(3));
  EXPECT_FALSE(SoundTheaterIsEntryOpen(5)) << "out of range";
  EXPECT_FALSE(SoundTheaterIsEntryOpen(-1));
  EXPECT_TRUE(SoundTheaterIsTrackOpen(101));
  EXPECT_FALSE(SoundTheaterIsTrackOpen(103));
  GetGameData().SetClearFlag(1);
  EXPECT_TRUE(SoundTheaterIsEntryOpen(1));
  EXPECT_TRUE(SoundTheaterIsTrackOpen(103)) << "entry bit 3 and track bit 1 ask for the clear";
  // Entry 2 has two conditions and both must hold. The story value is enough now, so the bit alone
  // keeps it closed.
  gStory = 1000000;
  EXPECT_FALSE(SoundTheaterIsEntryOpen(2)) << "the flag bit is still clear";
  gBits = {9};
  EXPECT_TRUE(SoundTheaterIsEntryOpen(2));
  GetGameData().GetPCStatus(1)->SetArtsUseCount(5, 2);
  EXPECT_TRUE(SoundTheaterIsEntryOpen(3));
  // Entry 4 (character 2) opens on voice bit 2; its track 203 asks arts 7
  // and voice bit 2 again through the per-track kinds.
  GetGameData().SetResultVoiceFlag(2, true);
  EXPECT_TRUE(SoundTheaterIsEntryOpen(4));
  // Voice bit 2 is set but arts 7 has not been used, so one of the track's two conditions still
  // fails.
  EXPECT_FALSE(SoundTheaterIsTrackOpen(203));
  GetGameData().GetPCStatus(2)->SetArtsUseCount(7, 1);
  EXPECT_TRUE(SoundTheaterIsTrackOpen(203));
  // An entry whose conditions run far past the table is tested on those
  // inside it (and at once).
  tools::SoundTheaterListDesc far = tools::DemoSoundTheaterList();
  far.entries[2].firstCondition = 3;  // the voice bit 2 condition, the last
  // The list has 4 conditions, so from position 3 just one is left to test. Walking the full count
  // would take over four thousand million steps.
  far.entries[2].conditionCount = 0xFFFFFFF0u;
  LoadDemo(far);
  EXPECT_TRUE(SoundTheaterIsEntryOpen(2));
  GetGameData().SetResultVoiceFlag(2, false);
  EXPECT_FALSE(SoundTheaterIsEntryOpen(2));
  GetGameData().SetResultVoiceFlag(2, true);
  // A track whose value positions leave the list fails.
  tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  // Voice bit 2 and arts 7 are still set from above and opened this track then, so the value
  // position outside the list is what closes it.
  d.tracks[6].firstValue = 3;  // positions 3 and 4 of a list of 4
  LoadDemo(d);
  EXPECT_FALSE(SoundTheaterIsTrackOpen(203));
}

TEST_F(SoundTheaterTest, ValuesAndTextsOfTitlesEntriesAndTracks) {
  LoadDemo();
  EXPECT_EQ(SoundTheaterGetTitleValue(0, 1), 1);
  EXPECT_EQ(SoundTheaterGetTitleValue(1, 2), 1);
  EXPECT_EQ(SoundTheaterGetTitleValue(0, 3), 30613);
  EXPECT_EQ(SoundTheaterGetTitleValue(0, 4), 0);
  EXPECT_EQ(SoundTheaterGetTitleValue(1, 5), 3);
  EXPECT_EQ(SoundTheaterGetTitleValue(1, 6), 2);
  EXPECT_EQ(SoundTheaterGetTitleValue2(1, 8), 2);
  // There are two titles, 0 and 1; an index past them answers 0 like an unknown kind would.
  EXPECT_EQ(SoundTheaterGetTitleValue(2, 1), 0);
  EXPECT_STREQ(SoundTheaterGetTitleText(0, 1), "MUSIC");
  EXPECT_STREQ(SoundTheaterGetTitleText(0, 2), "Music");
  EXPECT_EQ(SoundTheaterGetTitleEntryA(1, 1), 4);
  // The 0 given past the end is also a valid entry number, so a caller has to stay within the
  // title's count.
  EXPECT_EQ(SoundTheaterGetTitleEntryA(1, 2), 0) << "past the title's count";
  EXPECT_EQ(SoundTheaterGetTitleEntryB(0, 2), 2);
  // Position i holds kind i + 1. The models read two of them: kind 3, the title (0 here), and kind
  // 14, the track count (2 here).
  const int32_t entry0[] = {1, 0, 0, 30615, 30616, 0, 1, 1, 0, 0, 0, 0, 0, 2, 30617, 1, 0, 0, 0, 0};
  for (int32_t kind = 1; kind <= 20; ++kind) EXPECT_EQ(SoundTheaterGetEntryValue(0, kind), entry0[kind - 1]) << kind;
  EXPECT_EQ(SoundTheaterGetEntryValue2(3, 9), 1) << "flag bit 1";
  EXPECT_EQ(SoundTheaterGetEntryValue2(3, 12), 1) << "flag bit 4";
  EXPECT_EQ(SoundTheaterGetEntryValue(4, 6), 7);
  EXPECT_STREQ(SoundTheaterGetEntryText(4, 4), "STP_STREAM_PACK_VOSCE01");
  EXPECT_STREQ(SoundTheaterGetEntryText(0, 1), "FIELD");
  // Same layout. The models use kind 8 as a flag, kind 9 as the length (600) and kind 14 to choose
  // music or voice (0, music).
  const int32_t track101[] = {1, 101, 0, 30627, 0, 0, 1, 1, 600, 0, 0, 0, 0, 0};
  for (int32_t kind = 1; kind <= 14; ++kind)
    EXPECT_EQ(SoundTheaterGetTrackValue(101, kind), track101[kind - 1]) << kind;
  EXPECT_EQ(SoundTheaterGetTrackValue(201, 14), 1);
  EXPECT_EQ(SoundTheaterGetTrackValue(201, 11), 30632);
  EXPECT_STREQ(SoundTheaterGetTrackText(101, 2), "MUS_DEMO_A");
  EXPECT_STREQ(SoundTheaterGetTrackText(101, 3), "Demo A");
  // Entry 3's track texts are string-table rows.
  EXPECT_STREQ(SoundTheaterGetTrackText(201, 3), "At the well");
  EXPECT_STREQ(SoundTheaterGetTrackText(201, 4), "The listener's answer");
  EXPECT_STREQ(SoundTheaterGetString(2), "Past the bridge");
  EXPECT_EQ(SoundTheaterGetString(-1), nullptr);
  EXPECT_STREQ(SoundTheaterResolveString(1), "MUSIC");
  // An unknown track gives -1 and not 0, since 0 is a real kind.
  EXPECT_EQ(SoundTheaterGetTrackKind(999), -1);
  EXPECT_TRUE(SoundTheaterIsTrackKind0(101));
  EXPECT_TRUE(SoundTheaterIsTrackKind1(202));
  EXPECT_FALSE(SoundTheaterIsTrackKind2(202));
  SoundTheaterUnload();
  // Without a list the resolver still answers a text, while the title query answers null and the
  // entry value 0.
  EXPECT_STREQ(SoundTheaterResolveString(1), "ERROR");
  EXPECT_EQ(SoundTheaterGetTitleText(0, 1), nullptr);
  EXPECT_EQ(SoundTheaterGetEntryValue(0, 1), 0);
}

TEST_F(SoundTheaterTest, PlaybackGoesToTheMusicSlotOrTheVoiceOfKeyZero) {
  // A closed track does not start, so the conditions are met first: entry 3, which holds the voice
  // track 201, waits for arts 5 of character 1.
  GetGameData().SetClearFlag(1);
  GetGameData().GetPCStatus(1)->SetArtsUseCount(5, 1);
  LoadDemo();
  EXPECT_TRUE(SoundTheaterStartTrack(101, false));
  // The second argument picks the callback: true goes to playMusicFade, logged as cut, and false
  // to playMusic.
  EXPECT_TRUE(SoundTheaterStartTrack(102, true));
  EXPECT_TRUE(SoundTheaterIsTrackPlaying(102));
  EXPECT_FALSE(SoundTheaterIsTrackPlaying(101)) << "another label plays";
  EXPECT_TRUE(SoundTheaterStartTrack(201, false));
  EXPECT_TRUE(SoundTheaterIsTrackPlaying(201));
  // The log has no stop between the lines: starting a voice leaves the music running.
  EXPECT_EQ(Heard().log,
            (std::vector<std::string>{"music MUS_DEMO_A 0 95", "cut MUS_DEMO_B 0 95", "voice 0 VS_DEMO_01 0"}));
  Heard().log.clear();
  // The 9 does not show up in the log, because the pause and resume callbacks take no argument.
  EXPECT_TRUE(SoundTheaterPauseMusic(102, 9));
  EXPECT_TRUE(SoundTheaterResumeMusic(102, 9));
  EXPECT_TRUE(SoundTheaterSetMusicVolume(102, 40, 30));
  EXPECT_TRUE(SoundTheaterPauseMusic(201, 0)) << "a voice is untouched";
  EXPECT_TRUE(SoundTheaterEndTrack(201, 0));
  EXPECT_TRUE(SoundTheaterEndTrack(102, 25));
  EXPECT_FALSE(SoundTheaterEndTrack(999, 0));
  SoundTheaterStopAll(10);
  EXPECT_EQ(Heard().log, (std::vector<std::string>{"pause", "resume", "volume 40 30", "stop voice 0", "stop music 25",
                                                   "stop all music 10", "stop all voices"}));
  // A closed track does not start.
  GetGameData().SetClearFlag(0);
  Heard().log.clear();
  EXPECT_FALSE(SoundTheaterStartTrack(103, false));
  EXPECT_TRUE(Heard().log.empty());
}

TEST_F(SoundTheaterTest, TheTenVoicePackLabelsLoadPacksTwoToElevenAndNullNone) {
  tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  std::vector<std::string> labels;
  // Gives the endings 01 to 10, two digits each.
  for (int n = 1; n <= 10; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "STP_STREAM_PACK_VOSCE%02d", n);
    labels.push_back(name);
  }
  labels.push_back("stp_stream_pack_vosce07");  // any case
  // VOSCE00 and VOSCE11 are the neighbours just outside the ten labels, so they count as no pack,
  // as do NULL in any case and the empty text.
  for (const char* none : {"NULL", "null", "Null", "", "STP_STREAM_PACK_VOSCE11", "STP_STREAM_PACK_VOSCE00"})
    labels.push_back(none);
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(labels[i]);
    d.entries[0].pack = labels[i];
    LoadDemo(d);
    // The recorder goes on across the loop's turns, so it is emptied to leave just the calls of
    // this start.
    Heard().log.clear();
    ASSERT_TRUE(SoundTheaterStartTrack(101, false));
    // Label n loads pack n + 1: position 0 (VOSCE01) gives 2 and position 9 gives 11. Position 10
    // is the lower-case 07, hence 8. For the rest 0 means that no pack is expected.
    const int expectedPack = i < 10 ? int(i) + 2 : i == 10 ? 8 : 0;
    // The pack line has to be the first in the log, so the voices are in place before the track
    // starts. Without a pack, the music call is the single line.
    if (expectedPack)
      EXPECT_EQ(Heard().log.front(), "pack 1 " + std::to_string(expectedPack) + " 3");
    else
      EXPECT_EQ(Heard().log.size(), 1u);
  }
}

TEST_F(SoundTheaterTest, TheSaveBlockAndItsCallback) {
  uint8_t* block = SoundTheaterSaveBlock();
  // The block is 544 bytes: 512 for 32-bit positions, then two sets of 16 bytes, 128 bits each.
  // Bits 0 and 127 are the two ends of set A.
  const Bytes stored = tools::WriteSoundTheaterBlock({5, -3, 101}, {0, 9, 127}, {1, 64});
  EXPECT_TRUE(SoundTheaterSaveBlock(1, nullptr, const_cast<uint8_t*>(stored.data()), 544, 0));
  EXPECT_EQ(std::memcmp(block, stored.data(), 544), 0);
  int32_t p1 = 0;
  std::memcpy(&p1, block + 4, 4);
  EXPECT_EQ(p1, -3);
  // Bit 9 is in byte 9 / 8 = 1 under mask 1 << 1 = 2; bit 64 opens byte 8 of its set, hence 1.
  EXPECT_EQ(block[512 + 1], 2) << "bit 9 of set A";
  EXPECT_EQ(block[528 + 8], 1) << "bit 64 of set B";
  // The filler 0xEE differs from the stored bytes, so the comparison fails if operation 2 leaves
  // part of the buffer unwritten.
  Bytes out(544, 0xEE);
  EXPECT_TRUE(SoundTheaterSaveBlock(2, nullptr, out.data(), 544, 0));
  EXPECT_EQ(out, stored);
  // A shorter stored block: what it holds, the rest cleared.
  const Bytes shorter(stored.begin(), stored.begin() + 8);
  EXPECT_TRUE(SoundTheaterSaveBlock(1, nullptr, const_cast<uint8_t*>(shorter.data()), 8, 0));
  EXPECT_EQ(std::memcmp(block, stored.data(), 8), 0);
  // Bit 0 of set A was set by the full block before, so a 0 here proves that the rest was cleared
  // and not left as it was.
  EXPECT_EQ(block[512], 0);
  EXPECT_TRUE(SoundTheaterSaveBlock(1, nullptr, nullptr, 0, 0)) << "no image";
  EXPECT_TRUE(std::all_of(block, block + 544, [](uint8_t b) { return b == 0; }));
  // The step before left the block all zero, so it is filled again to make the clearing by
  // operation 0 visible.
  std::memset(block, 7, 544);
  EXPECT_TRUE(SoundTheaterSaveBlock(0, nullptr, nullptr, 0, 0));
  EXPECT_TRUE(std::all_of(block, block + 544, [](uint8_t b) { return b == 0; }));
}

TEST_F(SoundTheaterTest, TheCategoryTable) {
  // Ids run from 0 down to -7. Categories 1 to 7 have the name ids 30587 to 30593, and category 0
  // has none, given as 0.
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(SoundTheaterGetCategoryId(i), -i);
    EXPECT_EQ(SoundTheaterGetCategoryIndex(-i), i);
    EXPECT_EQ(SoundTheaterGetCategoryNameId(i), i == 0 ? 0 : 30586 + i);
  }
  // Out of range, the id and the index fall back to 0, which equals category 0; the name id
  // answers -1 instead, so there a bad index can be told apart.
  EXPECT_EQ(SoundTheaterGetCategoryId(8), 0);
  EXPECT_EQ(SoundTheaterGetCategoryIndex(5), 0);
  EXPECT_EQ(SoundTheaterGetCategoryNameId(-1), -1);
}

}  // namespace
