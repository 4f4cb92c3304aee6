// Motion libraries, motion definitions and scripts, and the motion
// controller, on clips and tables made by the writers.
#include "gfx/model/motion_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/crt.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

using tools::Bytes;
using tools::MotionDefineDesc;
using tools::MotionSetDesc;
using tools::MotionStepDesc;

// The length is given in milliseconds, as in the clip header, while the controller counts in
// seconds, so Clip(1000) plays for 1.0.
Bytes Clip(float lengthMs) {
  tools::ClipImage c;
  c.length = lengthMs;
  return tools::WriteMotionClip(c);
}

// A parameter is a pair of code and value. The one argument goes into every %s of the format, so
// "%s/RUN" with "pc" names the clip pc/RUN.
MotionStepDesc Step(const char* format, const char* arg, std::vector<std::pair<int16_t, float>> params = {}) {
  return MotionStepDesc{format, arg, std::move(params)};
}

class MotionTest : public ::testing::Test {
 protected:
  // Libraries, definitions and hooks are shared by the whole process, so each is reset before
  // anything is loaded; otherwise a test could see what an earlier one left behind.
  void SetUp() override {
    TaskSystemInit();
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    SetCharaServiceHooks({});
    pack_ = tools::WriteMotionLibraryPack({{"pc/RUN", Clip(1000)},
                                           {"pc/WALK", Clip(2000)},
                                           {"pc/SLASH_A", Clip(500)},
                                           {"pc/IDLE", Clip(1000)},
                                           {"pc/TURN", Clip(1000)}});
    ASSERT_TRUE(MotionLibraryCreateFromPack(&library_, pack_.data(), pack_.size()));
    // Parameter codes the tests rely on: 9 sets the start of the time range, 4 the layer a step
    // goes to, and 14 and 17 together give a half-second delay and a half-second hold. The 19 of
    // JUMP names step 5 of a definition that has only one step.
    std::vector<MotionSetDesc> sets = {
        {"PC",
         {
             {"RUN", {Step("%s/RUN", "pc")}},
             {"RUN2", {Step("%s/RUN", "pc", {{9, 0.25f}})}},
             {"WALK", {Step("%s/WALK", "pc")}},
             {"ONCE", {Step("%s/RUN", "pc", {{1, 0}})}},
             {"TWO", {Step("%s/RUN", "pc"), Step("%s/WALK", "pc", {{4, 2}})}},
             {"SEQ", {Step("%s/RUN", "pc"), Step("%s/WALK", "pc")}},
             {"DELAY", {Step("%s/RUN", "pc", {{14, 0.5f}, {17, 0.5f}})}},
             {"SLASH", {Step("%s/SLASH_A", "pc")}},
             {"JUMP", {Step("%s/RUN", "pc", {{19, 5}})}},
             {"TURN_R", {Step("%s/IDLE", "pc")}},
             {"ROOT", {Step("%s/RUN", "pc", {{2, 1}})}},
             {"BAD", {Step("%s%s%s%s", "pc")}},
         }},
        {"PC2", {{"TURN_R", {Step("%s/TURN", "pc")}}}},
    };
    // One step more than the 32 that MotionLayer::steps holds. The definition file still loads; it
    // is PlayMotion that has to refuse the name.
    MotionDefineDesc tooLong{"LONG", {}};
    for (int i = 0; i < 33; ++i) tooLong.steps.push_back(Step("%s/RUN", "pc"));
    sets[0].defines.push_back(tooLong);
    defines_ = tools::WriteMotionDefines(sets);
    ASSERT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
    ASSERT_TRUE(LoadMotionDefineSet(&c_, "PC", nullptr, 0));
  }
  // The controller goes first because its layers and set slots point into the library and the
  // definitions that are released after it.
  void TearDown() override {
    UnloadMotionFile(&c_);
    MotionLibraryRelease(&library_);
    ClearMotionDefinesAndScripts();
  }

  // Members rather than locals of SetUp, so the bytes stay alive for the whole test body.
  Bytes pack_, defines_;
  MotionLibraryHandle library_ = 0;
  MotionController c_;
};

TEST(WrapTimeTest, Cases) {
  // Times outside the range come back in from the other side: -0.25 in 0..1 gives 0.75 and 1.25
  // gives 0.25. An empty range (1..1) or a reversed one (3..1) has nothing to wrap in, so the
  // start is returned whatever the time.
  struct Case {
    float t, start, end, want;
  } cases[] = {{-0.25f, 0, 1, 0.75f}, {0.5f, 1, 1, 1}, {7, 1, 1, 1}, {1.25f, 0, 1, 0.25f}, {2, 3, 1, 3}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapTime(c.t, c.start, c.end), c.want) << c.t;
}

TEST(MotionBlendWeightTest, OneOverFramesToGo) {
  EXPECT_FLOAT_EQ(MotionBlendWeight(0, 0), 1.0f);
  // Four frames at 60 per second are still to go, hence 1/4. Mixing a pose in with 1/4, 1/3, 1/2
  // and 1 on successive frames leaves 3/4, 1/2, 1/4 and 0 of the old one, which is a linear blend.
  // A blend time of zero gives 1 at once instead of a division by zero.
  EXPECT_NEAR(MotionBlendWeight(0, 4.0f / 60), 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(MotionBlendWeight(4.0f / 60, 4.0f / 60), 1.0f);
}

TEST_F(MotionTest, LibrariesFirstRegisteredWinsAndTotalsAreRestored) {
  const int32_t bytes = GetMotionLibraryTotalBytes(), count = GetMotionLibraryEntryCount();
  // pc/RUN exists in both libraries with different lengths, so the length found below tells which
  // one answered.
  Bytes other = tools::WriteMotionLibraryPack({{"pc/RUN", Clip(3000)}, {"one", Bytes{7}}});
  MotionLibraryHandle second = 0;
  ASSERT_TRUE(MotionLibraryCreateFromPack(&second, other.data(), other.size()));
  EXPECT_FLOAT_EQ(FindMotionInLibraries("pc/RUN")->length(), 1000.0f);
  EXPECT_TRUE(MotionLibraryHas(&second, "one"));
  // Each motion is charged in whole blocks of 16 bytes: adding 15 and clearing the low four bits
  // turns 1 into 16 and leaves 16 as it is.
  const uint32_t clipBytes = (uint32_t(Clip(3000).size()) + 15) & ~15u;
  EXPECT_EQ(MotionLibraryGetSize(&second), clipBytes + 16);  // the 1-byte motion costs 16
  // Both motions count, although the lookup by name never reaches the second pc/RUN.
  EXPECT_EQ(GetMotionLibraryEntryCount(), count + 2);
  MotionLibraryRelease(&second);
  EXPECT_EQ(second, 0u);
  EXPECT_EQ(GetMotionLibraryTotalBytes(), bytes);
  EXPECT_EQ(GetMotionLibraryEntryCount(), count);
  EXPECT_EQ(FindMotionInLibraries("one"), nullptr);
  // The release has set the handle to zero, and a zero handle owns nothing, not even names that
  // other libraries hold.
  EXPECT_FALSE(MotionLibraryHas(&second, "pc/RUN"));
}

TEST_F(MotionTest, SixtyFiveLibrariesDoNotFit) {
  std::vector<MotionLibraryHandle> handles;
  // Left unset on purpose: the create call that fails must write zero into it, which is checked
  // after the loop.
  MotionLibraryHandle h;
  while (MotionLibraryCreate(&h)) handles.push_back(h);
  // One slot fewer than the pool has, because the fixture's own library already takes one.
  EXPECT_EQ(handles.size(), size_t(kMotionLibraryCount - 1));
  EXPECT_EQ(h, 0u);
  // Taken by reference, since the release clears the handle it is given.
  for (MotionLibraryHandle& x : handles) MotionLibraryRelease(&x);
}

TEST_F(MotionTest, DamagedDefinitionFilesLoadEmpty) {
  // Each case breaks one field: an offset far past the end, close enough to the 32-bit limit that
  // adding 0x100 wraps to zero; an offset inside the file with only four bytes left behind it; and
  // a count whose product with a record size overflows 32 bits.
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {{"set table", tools::kMotionDefinesSetTableOffset, 0xFFFFFF00u},
               {"step table", tools::kMotionDefinesStepTableOffset, uint32_t(defines_.size() - 4)},
               {"set count", 16, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    Bytes bad = defines_;
    base::StoreU32LE(bad.data() + c.offset, c.value);
    EXPECT_FALSE(LoadMotionDefinesFromMemory(bad.data(), bad.size()).ok()) << c.what;
    // The fixture had loaded good sets before, so zero means that a failed load also drops what
    // was there.
    EXPECT_EQ(GetMotionDefineSetCount(), 0) << c.what;
  }
  Bytes cut(defines_.begin(), defines_.begin() + 40);
  EXPECT_FALSE(LoadMotionDefinesFromMemory(cut.data(), cut.size()).ok());
}

TEST_F(MotionTest, HigherSetSlotWins) {
  // TURN_R is defined in both sets: PC in slot 0 leads to pc/IDLE, PC2 in slot 2 to pc/TURN. Slot
  // 1 stays empty, so the search has to pass over gaps.
  ASSERT_TRUE(SetMotionSet(&c_, 2, "PC2"));
  ASSERT_TRUE(PlayMotion(&c_, "TURN_R", 0, 0));
  const char *name, *clip;
  ASSERT_TRUE(GetMotionLayerNames(&c_, 0, &name, &clip));
  EXPECT_STREQ(clip, "pc/TURN");
  // A controller has four slots, 0 to 3.
  EXPECT_FALSE(SetMotionSet(&c_, 4, "PC2"));
  EXPECT_FALSE(SetMotionSet(&c_, 1, "NOPE"));
}

TEST_F(MotionTest, RefusedDefinitionsAndNames) {
  EXPECT_FALSE(PlayMotion(&c_, "LONG", 0, 0));     // 33 steps
  EXPECT_FALSE(PlayMotion(&c_, "BAD", 0, 0));      // four %s
  EXPECT_FALSE(PlayMotion(&c_, "MISSING", 0, 0));  // no definition
  EXPECT_FALSE(PlayMotion(&c_, "pc/NONE", 0, 0));  // no clip
  EXPECT_EQ(CountMotionLayers(&c_), 0);
  char out[128];
  // 130 characters cannot fit the 128-byte buffer, which is also the size of a layer's clipName;
  // the name is refused rather than cut short.
  const std::string longArg(130, 'x');
  // Only %s and %% are accepted in these formats. A %d would read the string argument as a number,
  // and a lone % at the end has no conversion after it.
  struct Case {
    const char *format, *arg;
    bool ok;
    const char* want;
  } cases[] = {{"%s/%s", "a", true, "a/a"},  {"100%%/%s", "b", true, "100%/b"},  {"%d", "a", false, ""},
               {"%s%s%s%s", "a", false, ""}, {"%s", longArg.c_str(), false, ""}, {"%", "a", false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMotionClipName(out, c.format, c.arg), c.ok) << c.format;
    if (c.ok) EXPECT_STREQ(out, c.want);
  }
}

TEST_F(MotionTest, SameNameKeepsTimeAndOtherNameRereadsTheRange) {
  ASSERT_TRUE(PlayMotion(&c_, "RUN", 1, 0.5f));
  UpdateMotion(&c_, 0.4f);
  ASSERT_TRUE(PlayMotion(&c_, "RUN", 1, 0.5f));
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 0), 0.4f);
  // A replay of the running name asks for a half-second blend but ends with none, and the clip
  // goes on from 0.4.
  EXPECT_FLOAT_EQ(c_.layers[0].blendTime, 0.0f);
  // The name differs but the clip is the same, so the layer takes the new range without
  // restarting; 0.4 already lies inside 0.25..1.0.
  ASSERT_TRUE(PlayMotion(&c_, "RUN2", 0, 0));  // same clip, range start 0.25
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 0), 0.4f);
  EXPECT_FLOAT_EQ(c_.layers[0].start, 0.25f);
  ASSERT_TRUE(PlayMotion(&c_, "WALK", 1, 0.5f));  // another clip: a full start with a blend
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 0), 0.0f);
  EXPECT_FLOAT_EQ(c_.layers[0].blendTime, 0.5f);
}

TEST_F(MotionTest, CodeFourStartsAStepOnAnotherLayer) {
  ASSERT_TRUE(PlayMotion(&c_, "TWO", 0, 0));
  // The second step carries code 4 with value 2, so it starts at once on layer 2 instead of
  // waiting for the first to end.
  EXPECT_EQ(CountMotionLayers(&c_), 2);
  const char *name, *clip;
  ASSERT_TRUE(GetMotionLayerNames(&c_, 2, &name, &clip));
  EXPECT_STREQ(clip, "pc/WALK");
  // The last pointer marks the final step itself, not one past it, so equal pointers mean there is
  // no step to hand over to.
  EXPECT_EQ(c_.layers[0].current, c_.layers[0].last);  // layer 0 keeps only its own step
}

TEST_F(MotionTest, StepsHandOverAndEnd) {
  ASSERT_TRUE(PlayMotion(&c_, "SEQ", 0, 0));
  // RUN lasts 1.0, so 0.25 of this update is left over. WALK must start with it, or a sequence
  // would lose time at every hand-over.
  UpdateMotion(&c_, 1.25f);
  const char *name, *clip;
  ASSERT_TRUE(GetMotionLayerNames(&c_, 0, &name, &clip));
  EXPECT_STREQ(clip, "pc/WALK");
  EXPECT_NEAR(GetMotionLayerTime(&c_, 0), 0.25f, 1e-5);  // the carry-over
  ASSERT_TRUE(PlayMotion(&c_, "ONCE", 0, 0));
  UpdateMotion(&c_, 1.5f);
  EXPECT_EQ(GetMotionLayerFlags(&c_, 0), 0u);
  ASSERT_TRUE(PlayMotion(&c_, "JUMP", 0, 0));  // a jump out of the sequence ends it
  UpdateMotion(&c_, 1.5f);
  EXPECT_EQ(CountMotionLayers(&c_), 0);
}

TEST_F(MotionTest, DelayAndHold) {
  ASSERT_TRUE(PlayMotion(&c_, "DELAY", 0, 0));
  float weight;
  UpdateMotion(&c_, 0.25f);
  EXPECT_GT(c_.layers[0].delay, 0.0f);
  int sampled = 0;
  // MotionSampleFn is a plain function pointer, so the lambda cannot capture; the counter travels
  // through the target pointer instead.
  auto count = [](void* t, const MotionClip*, float, float, int) {
    ++*static_cast<int*>(t);
    return true;
  };
  EXPECT_FALSE(ApplyMotionToTarget(&c_, &sampled, count, true, -1));  // delayed: not sampled
  GetMotionWeights(&c_, &weight);
  EXPECT_FLOAT_EQ(weight, 1.0f);
  // The 0.5 is split: 0.25 uses up the rest of the delay and 0.25 comes off the hold. The next
  // update of 0.5 spends 0.25 on the rest of the hold and moves the clip by the remaining 0.25.
  UpdateMotion(&c_, 0.5f);  // delay over, 0.25 of the hold gone
  EXPECT_TRUE(ApplyMotionToTarget(&c_, &sampled, count, true, -1));
  EXPECT_EQ(sampled, 1);
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 0), 0.0f);  // frozen at its start
  UpdateMotion(&c_, 0.5f);
  EXPECT_NEAR(GetMotionLayerTime(&c_, 0), 0.25f, 1e-5);
}

TEST_F(MotionTest, NegativeRateWrapsToTheEnd) {
  ASSERT_TRUE(PlayMotion(&c_, "RUN", 0, 0));
  SetMotionPlaybackRate(&c_, -1.0f);
  UpdateMotion(&c_, 0.25f);
  EXPECT_NEAR(GetMotionLayerTime(&c_, 0), 0.75f, 1e-5);
}

// The user value carries the address of the caller's counter. Returning false refuses the event,
// here only for kind 1, which both a stop and a replacement send.
bool Refuse(MotionController*, int kind, const MotionEvent*, uint64_t user) {
  ++*reinterpret_cast<int*>(user);
  return kind != 1;
}

TEST_F(MotionTest, RefusingCallbackKeepsTheLayer) {
  ASSERT_TRUE(PlayMotion(&c_, "RUN", 0, 0));
  int calls = 0;
  // Installed after the first play, so the count covers only the stop and the replacement that
  // follow.
  SetMotionCallback(&c_, Refuse, reinterpret_cast<uint64_t>(&calls));
  EXPECT_FALSE(StopMotionLayer(&c_, 0));
  EXPECT_FALSE(PlayMotion(&c_, "WALK", 0, 0));
  EXPECT_EQ(GetMotionLayerFlags(&c_, 0), 1u);
  const char *name, *clip;
  GetMotionLayerNames(&c_, 0, &name, &clip);
  EXPECT_STREQ(clip, "pc/RUN");
  EXPECT_EQ(calls, 2);
}

TEST_F(MotionTest, PauseAndResumeEveryLayer) {
  ASSERT_TRUE(PlayMotion(&c_, "TWO", 0, 0));
  // Layer -1 stands for all layers, here 0 and 2.
  PauseMotionLayer(&c_, -1);
  UpdateMotion(&c_, 0.5f);
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 0), 0.0f);
  // Pausing adds 0x2 to the playing bit 0x1 and does not clear it, so a paused layer still counts
  // as playing.
  EXPECT_EQ(GetMotionLayerFlags(&c_, 2), 3u);
  ResumeMotionLayer(&c_, -1);
  UpdateMotion(&c_, 0.5f);
  EXPECT_FLOAT_EQ(GetMotionLayerTime(&c_, 2), 0.5f);
}

TEST_F(MotionTest, SlashTrailsFollowTheClipName) {
  CharaServiceHooks hooks;
  // Only its address matters, as a token to compare. Being static, it can be used in the lambda
  // without a capture, which the function pointer needs.
  static const int kSlashSet = 1;
  hooks.findSlashSet = [](const char* name) -> const void* {
    // The lookup gets the clip name without its folder: pc/SLASH_A arrives as SLASH_A.
    return std::strcmp(name, "SLASH_A") == 0 ? &kSlashSet : nullptr;
  };
  SetCharaServiceHooks(hooks);
  ASSERT_TRUE(PlayMotion(&c_, "SLASH", 0, 0));
  MotionTrailSet* t = GetMotionLayerTrails(&c_, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->slashSet, &kSlashSet);
  EXPECT_EQ(t->drawValue, 0x300003E8u);
  TickMotionTrails(&c_);
  EXPECT_EQ(t->ticks, 0u);  // options bit 0 clear
  SetMotionOption(&c_, 1, true);
  UpdateMotion(&c_, 0.1f);
  TickMotionTrails(&c_);
  EXPECT_EQ(t->ticks, 1u);
  // Trails count in frames at 60 per second, so 0.1 seconds becomes 6.
  EXPECT_NEAR(t->lastTick, 6.0f, 1e-4);
  TaskRunQueue(6);  // a new task first runs on the queue's next run
  TaskRunQueue(6);
  EXPECT_EQ(t->draws, 1u);
  ASSERT_TRUE(PlayMotion(&c_, "RUN", 0, 0));
  // The record outlives the motion: the same pointer is still valid, only its slash set is cleared
  // when a clip without one starts.
  EXPECT_EQ(t->slashSet, nullptr);
  EXPECT_EQ(GetMotionLayerTrails(&c_, 8), nullptr);
}

TEST_F(MotionTest, AReleasedLibraryTakesItsMotionsOffTheLayers) {
  Bytes other = tools::WriteMotionLibraryPack({{"npc/WAVE", Clip(1000)}});
  MotionLibraryHandle second = 0;
  ASSERT_TRUE(MotionLibraryCreateFromPack(&second, other.data(), other.size()));
  // No definition has this name, so it is taken as a clip name and played directly.
  ASSERT_TRUE(PlayMotion(&c_, "npc/WAVE", 0, 0));
  ASSERT_TRUE(PlayMotion(&c_, "TWO", 0, 0));
  ASSERT_TRUE(PlayMotion(&c_, "npc/WAVE", 0, 0));
  // The layer still holds a pointer to the freed clip. It has to notice through the clip's serial
  // before anything reads it, which is why the sampler below touches the clip.
  MotionLibraryRelease(&second);
  int sampled = 0;
  auto count = [](void* t, const MotionClip* clip, float, float, int) {
    *static_cast<int*>(t) += clip->empty() ? 1 : 1;  // reads the clip
    return true;
  };
  UpdateMotion(&c_, 0.1f);
  EXPECT_FALSE(ApplyMotionToTarget(&c_, &sampled, count, true, -1));
  EXPECT_EQ(sampled, 0);
  // The count covers the whole controller, so layer 2, where TWO had put WALK, is idle as well.
  EXPECT_EQ(CountMotionLayers(&c_), 0);
}

TEST_F(MotionTest, DefineParamsAndTimes) {
  float v = -1;
  EXPECT_TRUE(FindMotionDefineParam(&c_, "ROOT", 2, &v));
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FALSE(FindMotionDefineParam(&c_, "RUN", 2, &v));
  EXPECT_FLOAT_EQ(GetMotionDefineTime(&c_, "WALK", 0), 2.0f);
  EXPECT_FLOAT_EQ(GetMotionDefineTime(&c_, "pc/SLASH_A", 0), 0.5f);
  // WALK has a single step, so index 1 is past its end and gives zero rather than a failure.
  EXPECT_FLOAT_EQ(GetMotionDefineTime(&c_, "WALK", 1), 0.0f);
  v = -1;
  EXPECT_TRUE(GetMotionDefineParam("PC", "JUMP", 19, &v));
  EXPECT_FLOAT_EQ(v, 5.0f);
  // The marker value shows that a lookup that fails leaves the output as it was.
  v = -1;
  EXPECT_FALSE(GetMotionDefineParam("PC", "JUMP", 18, &v));
  EXPECT_FLOAT_EQ(v, -1.0f);
}

TEST_F(MotionTest, Aliases) {
  ASSERT_TRUE(SetMotionAlias(&c_, "GO", "WALK"));
  EXPECT_TRUE(HasMotion(&c_, "GO"));
  // GO and these seven fill all eight alias entries, so a ninth name finds no room, while setting
  // GO again reuses its own entry.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(SetMotionAlias(&c_, ("A" + std::to_string(i)).c_str(), "RUN"));
  EXPECT_FALSE(SetMotionAlias(&c_, "NINTH", "RUN"));
  EXPECT_TRUE(SetMotionAlias(&c_, "GO", "RUN"));  // its own entry
  EXPECT_STREQ(GetMotionAliasTarget(&c_, "GO"), "RUN");
  RemoveMotionAlias(&c_, "GO");
  EXPECT_FALSE(HasMotion(&c_, "GO"));
}

// ---- motion scripts and conditions ----------------------------------------

class MotionScriptTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    InitCharaPool();
    ASSERT_TRUE(CreateChara(&chara_, 5));
    std::vector<tools::MotionScriptDesc> scripts = {
        {"IDLE_ONLY", {{"", {{1, 0, "IDLE_PICK"}}}}},
        {"RUNNER", {{"RUN", {{99, 0, "NEVER"}, {1, 0, "WALK", 1, 0.25f}}}, {"WALK", {{1, 0, ""}}}}},
    };
    scripts_ = tools::WriteMotionScripts(scripts);
    ASSERT_TRUE(LoadMotionScriptsFromMemory(scripts_.data(), scripts_.size()).ok());
  }
  void TearDown() override {
    // The pool is reset before the base class releases the library and definitions, because a
    // character's controller may still be playing from them.
    InitCharaPool();
    MotionTest::TearDown();
  }
  CharaHandle chara_ = 0;
  Bytes scripts_;
};

TEST_F(MotionScriptTest, EvaluatePicksByWhatPlays) {
  MotionScript script;
  ASSERT_TRUE(LoadMotionScript(&script, "RUNNER"));
  EXPECT_FALSE(LoadMotionScript(&script, "NOPE"));
  // Loaded again so that the checks below do not depend on what the failed load left in the
  // script.
  ASSERT_TRUE(LoadMotionScript(&script, "RUNNER"));
  int32_t flag = 0;
  float time = 0;
  EXPECT_EQ(MotionScript::Evaluate(&script, chara_, &flag, &time), nullptr);  // nothing plays
  ASSERT_TRUE(SetCharaMotionDefine(&chara_, 0, "PC"));
  MotionController* c = GetCharaMotionController(&chara_);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(PlayMotion(c, "RUN", 0, 0));
  EXPECT_STREQ(MotionScript::Evaluate(&script, chara_, &flag, &time), "WALK");  // condition 99 is false
  EXPECT_EQ(flag, 1);
  EXPECT_FLOAT_EQ(time, 0.25f);
  ASSERT_TRUE(PlayMotion(c, "WALK", 0, 0));
  EXPECT_STREQ(MotionScript::Evaluate(&script, chara_, &flag, &time), "WALK");  // the entry's own name
  MotionScript idle;
  ASSERT_TRUE(LoadMotionScript(&idle, "IDLE_ONLY"));
  EXPECT_STREQ(MotionScript::Evaluate(&idle, chara_, &flag, &time), "IDLE_PICK");
  EXPECT_NE(FindMotionScriptEntry(&script, "RUN", "WALK", 1), nullptr);
  // Only the last argument differs from the call above, so the two names alone do not make a
  // match.
  EXPECT_EQ(FindMotionScriptEntry(&script, "RUN", "WALK", 2), nullptr);
}

TEST_F(MotionScriptTest, RandomAndLayerConditions) {
  // The parameter of condition 6 is a one-in-N chance cut to a whole number: 1.5 acts as one in
  // one and holds on all 400 tries, 4.0 on about 100. The tolerance of 35 is some four standard
  // deviations (about 8.7 each). Conditions 0 and 21 never hold.
  struct Case {
    int id;
    float parameter;
    int holds;  // of 400 tries
    int tolerance;
  } cases[] = {{6, 1.5f, 400, 0}, {6, 4.0f, 100, 35}, {0, 1, 0, 0}, {21, 1, 0, 0}};
  // A fixed seed makes the draws, and so the result, the same on every run.
  engine::srand(7);
  for (const Case& c : cases) {
    int holds = 0;
    for (int i = 0; i < 400; ++i) holds += EvaluateMotionCondition(c.id, chara_, c.parameter);
    EXPECT_NEAR(holds, c.holds, c.tolerance) << c.id << " " << c.parameter;
  }
  ASSERT_TRUE(SetCharaMotionDefine(&chara_, 0, "PC"));
  MotionController* c = GetCharaMotionController(&chara_);
  EXPECT_TRUE(EvaluateMotionCondition(18, chara_, 2));  // layer 2 not playing
  EXPECT_TRUE(EvaluateMotionCondition(17, chara_, 1));  // layer 3 idle, one in one
  ASSERT_TRUE(PlayMotion(c, "TWO", 0, 0));              // WALK (2 s) on layer 2
  EXPECT_FALSE(EvaluateMotionCondition(18, chara_, 2));
  EXPECT_FALSE(EvaluateMotionCondition(19, chara_, 12));  // layer 2, no chance test
  PauseMotionLayer(c, 2);
  // One frame before the end of the two-second WALK already counts as finished. The layer is
  // paused first, so it is the time and not a stopped layer that makes the condition hold.
  SetMotionLayerTime(c, 2, 2.0f - 1.0f / 60);
  EXPECT_TRUE(EvaluateMotionCondition(18, chara_, 2));  // a paused layer at its last frame
  EXPECT_TRUE(EvaluateMotionCondition(19, chara_, 12));
  int holds = 0;
  // The parameter packs two numbers: the last digit is the layer and the tens are the chance. So
  // 32 is layer 2, one in three, and 12 above is layer 2, one in one.
  for (int i = 0; i < 300; ++i) holds += EvaluateMotionCondition(19, chara_, 32);  // one in three
  EXPECT_NEAR(holds, 100, 35);
}

TEST_F(MotionScriptTest, DamagedScriptFilesLoadEmpty) {
  Bytes script = tools::WriteMotionScript({"X", {{"RUN", {{1, 0, "WALK"}}}}});
  // The script holds one entry, so a count of 1000 would lead the reader far past its bytes.
  base::StoreU32LE(script.data() + 16, 1000);  // entry count past the script
  Bytes packed = tools::WriteFps4({{"S0", script, false, 0, "", "X"}},
                                  [] {
                                    tools::Fps4Options o;
                                    o.fieldMask = 0x004F;
                                    return o;
                                  }())
                     .pack;
  EXPECT_FALSE(LoadMotionScriptsFromMemory(packed.data(), packed.size()).ok());
  EXPECT_EQ(GetMotionScriptCount(), 0);
  Bytes junk(64, 0x41);
  EXPECT_FALSE(LoadMotionScriptsFromMemory(junk.data(), junk.size()).ok());
  // The two scripts loaded by the fixture are gone too; a failed load leaves nothing behind.
  EXPECT_EQ(GetMotionScriptCount(), 0);
}

}  // namespace

// Parameters from the motion files reach integer uses: NaN and values
// beyond the int range read as INT32_MIN instead of an undefined conversion.
TEST(MotionParams, OutOfRangeParametersReadAsTheLowestInt) {
  EXPECT_EQ(MotionParamInt(3.5f), 3);
  // The fraction is cut towards zero; rounding down would give -4.
  EXPECT_EQ(MotionParamInt(-3.5f), -3);
  // Too large a value also reads as the lowest int, not the highest, so one negative result marks
  // every unusable parameter.
  EXPECT_EQ(MotionParamInt(3.7e19f), INT32_MIN);
  EXPECT_EQ(MotionParamInt(-3.7e19f), INT32_MIN);
  EXPECT_EQ(MotionParamInt(std::nanf("")), INT32_MIN);
  // Had the conditions used INT32_MIN as it stands, its last digit would give layer -8, an index
  // in front of the array.
  for (int id : {17, 18, 19}) EXPECT_FALSE(EvaluateMotionCondition(id, 0, 5.8e17f)) << id;
}
