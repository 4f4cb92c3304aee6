// The sound commands through the command table: every id under its name,
// the argument order of each, labels and vectors from CScript and DREMA
// callers (refused outside their memory), and the wait on a playing label.
#include "script/sound_commands/sound_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_runtime.h"
#include "sound/game/footsteps.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/music_selection.h"
#include "sound/game/script_se.h"
#include "sound/game/se_bank_holder.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_listener.h"
#include "sound/game/sound_waits.h"

namespace {

using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::F;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;

// Native callers may pass these from ordinary process memory; a script caller handing over kPos is
// refused, since it lies outside the script's image.
const float kPos[3] = {100.0f, 0.0f, 50.0f};
const float kDir[3] = {0.0f, 0.0f, 1.0f};
const float kEnd[3] = {300.0f, 0.0f, 50.0f};

// Each test starts with a table holding just the sound commands, two loaded banks, and footsteps
// and script sounds set up afresh.
struct SoundCommands : sound::game::test::SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    ResetSystemFlags();
    script::ClearCommands();
    script::sound_commands::RegisterSoundCommands();
    // The suffixed labels are the ones the spatial requests end up playing. A point loop with
    // index 1 plays LOOP_AM and a line with index 2 plays LOOP_AN, while plain and direction
    // requests play the bare label.
    Bank({"LOOP", "LOOP_AM", "LOOP_6L", "LOOP_AN"});
    Bank({"SHOT", "SHOT_AL", "SHOT_3N"}, false, 100);
    InitScriptSe();
    InitFootsteps();
  }
  void TearDown() override {
    TermScriptSe();
    script::ClearCommands();
    // The reader is a hook held by game sound that the wait test installs. Clearing it here also
    // covers a test that stopped early on a fatal check.
    sound::game::SetWaitLabelReader(nullptr);
    ResetSystemFlags();
    SoundFixture::TearDown();
  }
  // Walks every record and answers the one in use, or null when there is none. A second one fails
  // the test without ending it, and the later record is returned.
  static const SeRequest* Only() {
    const SeRequest* found = nullptr;
    for (int i = 0; i < kSeRequests; ++i)
      if (GetSeRequest(i)->inUse) {
        EXPECT_EQ(found, nullptr) << "more than one record";
        found = GetSeRequest(i);
      }
    return found;
  }
  static void ExpectVec(const float* got, const float* want) {
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
  }
};

TEST_F(SoundCommands, EveryIdIsRegisteredUnderItsName) {
  // Rows are grouped by purpose, not sorted: se_lp_line is 457 but stands among the 400s loops.
  const struct {
    int id;
    const char* name;
  } rows[] = {
      {236, "music"},
      {237, "music_vol"},
      {271, "reset_fs_se"},
      {272, "set_fs_se_default"},
      {273, "set_fs_se"},
      {655, "set_fs_se_ex"},
      {276, "voice"},
      {277, "voice_is_play"},
      {283, "voice_pack_change"},
      {284, "set_menu_se_event_sound"},
      {400, "snd_init_start"},
      {401, "snd_init_finish"},
      {402, "snd_event_start"},
      {403, "snd_event_finish"},
      {404, "se_lp_2d"},
      {405, "se_lp_point"},
      {406, "se_lp_cone"},
      {407, "se_lp_dir"},
      {457, "se_lp_line"},
      {408, "se_stop"},
      {725, "se_lp_vol"},
      {434, "se_os_2d"},
      {435, "se_os_point"},
      {436, "se_os_cone"},
      {437, "se_os_dir"},
      {458, "snd_sp_event"},
      {473, "set_encount_music"},
      {474, "set_encount_music_default"},
      {478, "reverb_off"},
      {479, "reverb_set"},
      {595, "reset_footsteps_se_vol"},
      {596, "set_footsteps_se_vol"},
      {638, "load_sebank"},
      {639, "delete_sebank"},
  };
  for (const auto& r : rows) {
    // The name must lead to the id, and that id must have a handler, so a command registered under
    // a neighbouring number fails here.
    EXPECT_EQ(script::CommandId(r.name), r.id) << r.name;
    EXPECT_NE(ScriptCommandTable[r.id], nullptr) << r.name;
    if (r.id == 277) continue;                        // answers whether the voice plays
    EXPECT_EQ(NativeCall(r.name, {}), 1u) << r.name;  // no arguments: nothing happens, still 1
  }
}

TEST_F(SoundCommands, SeRequestsTakeTheirArgumentsInOrder) {
  // One call and the record it must leave behind. playLabel is the label after the index has
  // chosen its suffix. A null position or direction means the vector is not compared, not that it
  // must be zero.
  struct Case {
    const char* name;
    std::vector<uint64_t> args;
    int32_t kind, scriptId;
    const char* playLabel;
    float volume, pan;
    int32_t eventMode;
    const float* position;
    const float* direction;
  };
  // Loops begin with the script's id, here 9; one-shots have none, so their arguments start at the
  // label and scriptId stays 0. The event mode comes last: se_os_cone's 0, 2, 1 are two indices
  // choosing SHOT_3N, then mode 1. Only the plain requests put their third or second argument, 70
  // or 40, into the record's volume; the spatial ones leave it at 100.
  const Case cases[] = {
      {"se_lp_2d", {9, Ptr("LOOP"), F(70), F(-0.5f), 1}, kSeRequestPlain, 9, "LOOP", 70, -0.5f, 1, nullptr, nullptr},
      {"se_lp_point",
       {9, Ptr("LOOP"), F(70), Ptr(kPos), 1, 2},
       kSeRequestPoint,
       9,
       "LOOP_AM",
       100,
       0,
       2,
       kPos,
       nullptr},
      {"se_lp_cone",
       {9, Ptr("LOOP"), F(70), Ptr(kPos), Ptr(kDir), 1, 0, 1},
       kSeRequestCone,
       9,
       "LOOP_6L",
       100,
       0,
       1,
       kPos,
       kDir},
      {"se_lp_dir", {9, Ptr("LOOP"), F(70), Ptr(kDir), 3}, kSeRequestDirection, 9, "LOOP", 100, 0, 3, nullptr, kDir},
      {"se_lp_line",
       {9, Ptr("LOOP"), F(70), Ptr(kPos), Ptr(kEnd), 2, 0},
       kSeRequestLine,
       9,
       "LOOP_AN",
       100,
       0,
       0,
       kPos,
       nullptr},
      {"se_os_2d", {Ptr("SHOT"), F(40), F(0.25f), 2}, kSeRequestPlain, 0, "SHOT", 40, 0.25f, 2, nullptr, nullptr},
      {"se_os_point", {Ptr("SHOT"), F(40), Ptr(kPos), 0, 1}, kSeRequestPoint, 0, "SHOT_AL", 100, 0, 1, kPos, nullptr},
      {"se_os_cone",
       {Ptr("SHOT"), F(40), Ptr(kPos), Ptr(kDir), 0, 2, 1},
       kSeRequestCone,
       0,
       "SHOT_3N",
       100,
       0,
       1,
       kPos,
       kDir},
      {"se_os_dir", {Ptr("SHOT"), F(40), Ptr(kDir), 2}, kSeRequestDirection, 0, "SHOT", 100, 0, 2, nullptr, kDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptCall call;
    call.id = script::CommandId(c.name);
    call.argc = int32_t(c.args.size());
    // The call only borrows the row's arguments, which outlive it.
    call.args = c.args.data();
    EXPECT_EQ(script::CallCommand(&call), 1u);
    const SeRequest* r = Only();
    // Fatal, because the checks below read through the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->scriptId, c.scriptId);
    EXPECT_STREQ(r->playLabel, c.playLabel);
    EXPECT_TRUE(r->started);
    EXPECT_EQ(r->volume, c.volume);
    EXPECT_EQ(r->pan, c.pan);
    EXPECT_EQ(r->eventMode, c.eventMode);
    if (c.position) ExpectVec(r->position, c.position);
    if (c.direction) ExpectVec(r->direction, c.direction);
    // The end point needs no column in the table, as a single row uses it.
    if (c.kind == kSeRequestLine) ExpectVec(r->lineEnd, kEnd);
    // Gives the record back before the next row; otherwise Only() would find two in use.
    StopAllSe(0);
  }
  // Loop volume and stop by id; id 0 does nothing.
  ASSERT_EQ(NativeCall("se_lp_2d", {9, Ptr("LOOP"), F(70), F(0), 0}), 1u);
  EXPECT_EQ(NativeCall("se_lp_vol", {9, F(20), 0}), 1u);
  EXPECT_EQ(Only()->volume, 20.0f);
  // The new volume has to reach the playing slot as well as the request record; playId links the
  // two.
  EXPECT_EQ(GetMainSePool()->FindSlot(Only()->playId)->volume, 20.0f);
  EXPECT_EQ(NativeCall("se_stop", {0, 0}), 1u);
  EXPECT_NE(Only(), nullptr);
  EXPECT_EQ(NativeCall("se_stop", {9, 0}), 1u);
  EXPECT_EQ(Only(), nullptr);
  // Bad indices are refused.
  EXPECT_EQ(NativeCall("se_lp_point", {9, Ptr("LOOP"), F(70), Ptr(kPos), 3, 0}), 1u);
  // The first cone index 2 is out of range here, although 2 is accepted as the second index in the
  // table above. The refused calls still answer 1, so the missing record is the only sign of
  // refusal.
  EXPECT_EQ(NativeCall("se_os_cone", {Ptr("SHOT"), F(40), Ptr(kPos), Ptr(kDir), 2, 0, 0}), 1u);
  EXPECT_EQ(Only(), nullptr);
}

TEST_F(SoundCommands, SceneEventFootstepReverbBankAndMusicCommands) {
  NativeCall("snd_init_start");
  EXPECT_TRUE(IsSeRequestHold());
  NativeCall("snd_init_finish");
  EXPECT_FALSE(IsSeRequestHold());
  NativeCall("snd_event_start", {0});
  EXPECT_TRUE(IsSeAttenuated());
  NativeCall("snd_event_finish", {0});
  EXPECT_FALSE(IsSeAttenuated());
  // The special events below act on existing requests, so a loop has to be running first.
  NativeCall("se_lp_2d", {1, Ptr("LOOP"), F(70), F(0), 0});
  NativeCall("snd_sp_event", {100001, 0});
  ASSERT_NE(Only(), nullptr);
  // After 100001 the loop keeps its record and is marked for restart; 765765 then removes the
  // record.
  EXPECT_TRUE(Only()->restart);
  NativeCall("snd_sp_event", {765765, 0});
  EXPECT_EQ(Only(), nullptr);

  // Footsteps: kind and variant are 16-bit.
  NativeCall("set_fs_se", {0x10003, 2, Ptr("STEP_A"), F(80)});
  // 0x10003 cut to 16 bits is 3, so the entry turns up under kind 3.
  EXPECT_STREQ(GetFootstepEntry(3, 2)->label, "STEP_A");
  EXPECT_EQ(GetFootstepEntry(3, 2)->battleVolume, 80.0f);
  // The field volume comes before the battle volume; the unequal 70 and 60 would show a swap.
  NativeCall("set_fs_se_ex", {3, 1, Ptr("STEP_B"), F(70), F(60)});
  EXPECT_EQ(GetFootstepEntry(3, 1)->fieldVolume, 70.0f);
  EXPECT_EQ(GetFootstepEntry(3, 1)->battleVolume, 60.0f);
  // This goes into the template, not the live table. STEP_C shows up at (3, 2) once reset_fs_se
  // has copied the template over STEP_A.
  NativeCall("set_fs_se_default", {3, 2, Ptr("STEP_C"), F(50)});
  NativeCall("reset_fs_se");
  EXPECT_STREQ(GetFootstepEntry(3, 2)->label, "STEP_C");
  NativeCall("set_footsteps_se_vol", {F(40)});
  EXPECT_EQ(GetFootstepVolume(), 40.0f);
  NativeCall("reset_footsteps_se_vol");
  EXPECT_EQ(GetFootstepVolume(), 100.0f);

  NativeCall("reverb_set", {0, F(55)});
  EXPECT_EQ(GetMainReverbEffect(), 0);
  EXPECT_EQ(GetMainReverbVolume(), 55.0f);
  NativeCall("reverb_off");
  EXPECT_TRUE(IsReverbOff());

  NativeCall("load_sebank", {Ptr("FIELD01"), 1});
  EXPECT_STREQ(GetSeBankHolder(1)->name, "FIELD01");
  NativeCall("delete_sebank", {1});
  // A deleted holder keeps its place and has an empty name.
  EXPECT_STREQ(GetSeBankHolder(1)->name, "");

  ResetMusicSelection();
  NativeCall("set_encount_music_default", {1, Ptr("MUS_X")});
  // The command counts from 1 and the reader from 0, so 1 in the script is element 0 here.
  EXPECT_STREQ(GetDefaultMusicLabel(0), "MUS_X");
  NativeCall("set_encount_music", {1, Ptr("MUS_Y")});
  EXPECT_STREQ(GetOverrideMusicLabel(0), "MUS_Y");
  // No voice was started, so this is the one command here whose answer is 0.
  EXPECT_EQ(NativeCall("voice_is_play", {5}), 0u);
}

TEST_F(SoundCommands, ScriptCallersPassLabelsAndVectorsFromTheirMemory) {
  {
    // Label and vector both lie in the script's own image, so the checked accessors let them
    // through.
    CScriptCaller s("label: .string \"LOOP\"\npos: .float 1 2 3\n");
    EXPECT_EQ(s.Call("se_lp_point", {4, Ptr(s.At("label")), F(0), Ptr(s.At("pos")), 1, 0}), 1u);
    ASSERT_NE(Only(), nullptr);
    const float want[3] = {1, 2, 3};
    ExpectVec(Only()->position, want);
    StopAllSe(0);
    // A vector or label outside the script's memory refuses the request.
    s.Call("se_lp_point", {4, Ptr(s.At("label")), F(0), Ptr(kPos), 1, 0});
    // The call before has a good label and a foreign vector; this one has a foreign label and no
    // vector. Each check is thus tried alone.
    s.Call("se_lp_2d", {4, Ptr("LOOP"), F(0), F(0), 0});
    EXPECT_EQ(Only(), nullptr);
  }
  {
    DremaCaller d("label: .string \"LOOP\"\npos: .float 4 5 6\n");
    EXPECT_EQ(d.Call("se_lp_point", {4, Ptr(d.At("label")), F(0), Ptr(d.At("pos")), 1, 0}), 1u);
    ASSERT_NE(Only(), nullptr);
    // Reading the floats without swapping their bytes would give other values. They also differ
    // from the CScript block's 1, 2, 3, so a leftover record could not pass.
    const float want[3] = {4, 5, 6};  // big-endian image data
    ExpectVec(Only()->position, want);
    StopAllSe(0);
  }
}

TEST_F(SoundCommands, WaitOnALabelEndsAtOnceForLoopsAndOutsideScriptMemory) {
  sound::game::SetWaitLabelReader(script::sound_commands::ReadWaitLabel);
  // The caller must stay in scope for the whole test, because param points into its image.
  DremaCaller d("loop: .string \"LOOP\"\nshot: .string \"SHOT\"\n");
  // Both sounds are started with native strings, so the wait has to match the script's copy by its
  // text and not by its address.
  NativeCall("se_lp_2d", {1, Ptr("LOOP"), F(100), F(0), 0});
  NativeCall("se_os_2d", {Ptr("SHOT"), F(100), F(0), 0});
  uint64_t kind = 27;
  uint64_t param = Ptr(d.At("loop"));
  // The loop is playing, yet the answer is false: a loop does not end by itself, and a script
  // waiting on it would hang.
  EXPECT_FALSE(IsSeLabelPlaying(&kind, &param));
  param = Ptr(d.At("shot"));
  EXPECT_TRUE(IsSeLabelPlaying(&kind, &param));
  param = Ptr("SHOT");  // not script memory
  // SHOT is still playing, so false can only come from the reader turning the pointer down.
  EXPECT_FALSE(IsSeLabelPlaying(&kind, &param));
  param = 0;
  EXPECT_FALSE(IsSeLabelPlaying(&kind, &param));
  // Row 28 waits for the bank holders.
  EXPECT_FALSE(AreSeBankHoldersLoading(&kind, &param));
}

}  // namespace
