// Macro cameras over the real camera pool and characters of the pool: which
// names get a slot, the eight-slot limit, the hand-back releasing every
// slot's camera, and the commands through the command table: the shift
// time alone changing nothing, two changes in one frame making one camera,
// set_camera on the active camera, "myself", the eye placed about the focus
// or the origin (against numpy), a change at once, the settle time, the
// record's person or text target, and the view handed to the battle camera.
#include "field/event/macro_camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/anchors/macro_camera_anchors.h"
#include "field/event/event_test_util.h"
#include "field/map/field_system.h"
#include "field/object/model_test_fixture.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "tools/chara_pack_writer.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "script/commands/command_test_fixture.h"
#include "tools/event_record_writer.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;
using field_event_test::FloatSlot;

// Runs the tests against the real pools with one camera, "FieldCamera", already holding the view.
// A test sends commands by number through Call and then steps ShiftMacroCamerasFrame by hand: a
// changing command marks the slot by setting its blendSource, and the shift turns that mark into a
// new camera. A handle read before a shift may therefore be dead after it.
class MacroCameraTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The heap and the task system serve the whole suite and are started once; the pools that
    // tests fill are started anew in SetUp.
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    CameraPoolInit();
    InitCharaPool();
    InitMacroCameras();
    script::ClearCommands();
    RegisterMacroCameraCommands();
    ASSERT_TRUE(AcquireCamera(&field_, "FieldCamera"));
    gCurrentFieldCamera = field_;
  }
  void TearDown() override {
    // The hand-back comes first, while the pool still knows the cameras the slots hold.
    // CameraPoolInit further down then starts the pool again, which is why field_ gets no release
    // of its own.
    RestoreFieldCameraAfterMacro();
    // The name callback and the battle flag are global and would otherwise reach into the next
    // test.
    SetMacroBattleCameraName(nullptr);
    SetSystemFlag(kFlagBattle, 0);
    script::ClearCommands();
    gCurrentFieldCamera = 0;
    CameraPoolInit();
    InitCharaPool();
  }
  // Looking up the slot can also create it: FindMacroCamera gives a free slot to a macro name it
  // has not seen, so a test that calls Slot() before any command already occupies slot 0.
  static const MacroCameraSlot& Slot() { return *GetMacroCameraSlot(FindMacroCamera(GetMacroCameraName())); }
  // `at` is a byte offset into the slot's record, whose numbers are little-endian. The tests use
  // 32, 36 and 40 for the eye, 44 for the roll, 48 for the field of view and 116 for the shift
  // time.
  static float RecordFloat(size_t at) { return base::LoadF32LE(Slot().record + at); }
  // Takes the view with "MacroCamera" at once and lets it settle.
  void TakeView() {
    static const char kName[] = "MacroCamera";
    Call(99, {Addr(kName), FloatSlot(0.0f)});
    ShiftMacroCamerasFrame();
    // A failed ASSERT leaves just this helper and not the test that called it, so the lines after
    // TakeView still run.
    ASSERT_TRUE(IsMacroCameraActive());
    ASSERT_STREQ(CameraGetName(gCurrentFieldCamera), "MacroCamera");
  }

  uint64_t field_ = 0;
};

TEST_F(MacroCameraTest, OnlyMacroCameraNamesGetASlot) {
  EXPECT_EQ(FindMacroCamera(nullptr), -1);
  EXPECT_EQ(FindMacroCamera("FieldCamera"), -1);
  EXPECT_EQ(FindMacroCamera("macroCamera"), -1);  // the prefix is case-sensitive
  // The prefix is right, but at 36 characters the name is refused outright and not shortened to
  // fit.
  EXPECT_EQ(FindMacroCamera("MacroCamera_with_a_name_far_too_long"), -1);
  const int32_t a = FindMacroCamera("MacroCamera");
  const int32_t b = FindMacroCamera("MacroCamera2");
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(FindMacroCamera("MacroCamera"), a);  // found again by its name
  EXPECT_STREQ(CameraGetName(GetMacroCameraHandle(b)), "MacroCamera2");
  // An index outside the table reads as handle 0 at both ends: -1 is what a failed lookup returns,
  // and kMacroCameraSlots is one past the last slot.
  EXPECT_EQ(GetMacroCameraHandle(-1), 0u);
  EXPECT_EQ(GetMacroCameraHandle(kMacroCameraSlots), 0u);
}

TEST_F(MacroCameraTest, EightSlotsThenNone) {
  for (int i = 0; i < kMacroCameraSlots; ++i)
    EXPECT_EQ(FindMacroCamera(("MacroCamera" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(FindMacroCamera("MacroCameraNine"), -1);
  // A full table refuses new names but still finds the ones it holds.
  EXPECT_EQ(FindMacroCamera("MacroCamera3"), 3);
  // A command on a ninth name changes nothing.
  static const char kNinth[] = "MacroCameraNine";
  // The lookup gives -1 for this name, so set_camera (99) has no slot to work on and the view must
  // stay with the field camera.
  Call(99, {Addr(kNinth), FloatSlot(0.0f)});
  EXPECT_EQ(gCurrentFieldCamera, field_);
  EXPECT_FALSE(IsMacroCameraActive());
}

TEST_F(MacroCameraTest, RestoreReleasesEverySlotCamera) {
  const uint64_t a = GetMacroCameraHandle(FindMacroCamera("MacroCamera"));
  const uint64_t b = GetMacroCameraHandle(FindMacroCamera("MacroCameraB"));
  uint64_t kept = 0;
  // Acquiring a name that is alive returns the same handle and adds a holder, so this camera now
  // counts two: the slot and `kept`.
  ASSERT_TRUE(AcquireCamera(&kept, "MacroCameraB"));  // someone else holds it too
  ASSERT_EQ(kept, b);
  RestoreFieldCameraAfterMacro();
  EXPECT_FALSE(CameraIsValid(a));
  EXPECT_TRUE(CameraIsValid(b));
  // Two holders less the slot's one leaves 1, while `a`, held by its slot alone, is gone.
  EXPECT_EQ(CameraGetRefCount(b), 1);
  EXPECT_FALSE(IsMacroCameraActive());
  for (int i = 0; i < kMacroCameraSlots; ++i) EXPECT_EQ(GetMacroCameraHandle(i), 0u) << i;
  EXPECT_EQ(FindMacroCamera("MacroCamera"), 0);  // the table is free again
  ReleaseCamera(&kept);
}

// A camera of a macro name that lives outside the table is not taken over.
TEST_F(MacroCameraTest, ALiveCameraOfTheNameStaysOutside) {
  uint64_t outside = 0;
  ASSERT_TRUE(AcquireCamera(&outside, "MacroCameraX"));
  const int32_t slot = FindMacroCamera("MacroCameraX");
  ASSERT_GE(slot, 0);
  // The name still gets a slot, but the slot's handle stays 0 because a camera of that name was
  // alive already. The hand-back then has nothing to release for it.
  EXPECT_EQ(GetMacroCameraHandle(slot), 0u);
  RestoreFieldCameraAfterMacro();
  EXPECT_TRUE(CameraIsValid(outside));
  ReleaseCamera(&outside);
}

TEST_F(MacroCameraTest, CommandsBeforeSetCameraMakeMacroCameraAndTheViewIsTakenFromTheFieldCamera) {
  // Arguments travel as 64-bit words; the cast keeps the bit pattern of -300, which the command
  // reads back as a signed number. No set_camera has run yet, so the change goes to the default
  // name "MacroCamera".
  Call(101, {10, 200, uint64_t(-300)});  // set_camera_from
  const int32_t slot = FindMacroCamera("MacroCamera");
  ASSERT_EQ(slot, 0);
  const uint64_t first = GetMacroCameraHandle(slot);
  // The slot's own camera as the blend source is the mark of a pending change.
  EXPECT_EQ(Slot().blendSource, first) << "marked changed";
  ShiftMacroCamerasFrame();
  EXPECT_EQ(GetMacroCameraHandle(slot), first) << "nothing shifts while macro cameras are off";
  EXPECT_EQ(gCurrentFieldCamera, field_);
  static const char kName[] = "MacroCamera";
  // set_camera replaces that mark: the source is now the camera that had the view, so the blend
  // will start from the field camera and not from the macro camera's own earlier state.
  Call(99, {Addr(kName), FloatSlot(0.5f)});
  EXPECT_TRUE(IsMacroCameraActive());
  EXPECT_EQ(Slot().blendSource, field_);
  EXPECT_EQ(gCurrentFieldCamera, first);
  EXPECT_FLOAT_EQ(GetMacroCameraTime(), 0.5f);
  // The shift makes a second camera under the same name, blends it from the source and releases
  // the first one. The view's handle changes while its name does not.
  ShiftMacroCamerasFrame();
  const uint64_t second = GetMacroCameraHandle(slot);
  EXPECT_NE(second, first);
  EXPECT_FALSE(CameraIsValid(first));
  EXPECT_EQ(gCurrentFieldCamera, second);
  EXPECT_STREQ(CameraGetName(second), "MacroCamera");
  EXPECT_STREQ(CameraGetBlendSourceName(second), "FieldCamera");
  float elapsed = 0, duration = 0;
  CameraGetBlendTime(second, &elapsed, &duration);
  EXPECT_FLOAT_EQ(duration, 0.5f);
  EXPECT_FLOAT_EQ(GetMacroCameraTime(), 0.0f) << "nothing pending";
}

TEST_F(MacroCameraTest, TheShiftTimeAloneChangesNothingAndTwoChangesInAFrameMakeOneCamera) {
  TakeView();
  const uint64_t before = gCurrentFieldCamera;
  const int32_t cameras = CameraCount();
  // Command 104 stores the shift time without marking the slot, so the next shift finds no live
  // blendSource and leaves the camera alone.
  Call(104, {FloatSlot(2.0f)});
  EXPECT_FALSE(CameraIsValid(Slot().blendSource));
  ShiftMacroCamerasFrame();
  EXPECT_EQ(gCurrentFieldCamera, before);
  // The first of these three changes marks the slot with the camera in view; the other two find
  // the mark and leave it, so a single shift carries them together.
  Call(101, {0, 300, uint64_t(-600)});
  Call(102, {50, 0, 0});  // set_camera_at
  Call(112, {FloatSlot(30.0f)});
  EXPECT_EQ(Slot().blendSource, before) << "the first change's source is kept";
  // These are the 2 seconds stored by command 104 above; they waited in the record for a change to
  // use them.
  EXPECT_FLOAT_EQ(GetMacroCameraTime(), 2.0f);
  ShiftMacroCamerasFrame();
  const uint64_t after = gCurrentFieldCamera;
  EXPECT_NE(after, before);
  EXPECT_FALSE(CameraIsValid(before));
  EXPECT_EQ(CameraCount(), cameras) << "one camera made, one released";
  float elapsed = 0, duration = 0;
  CameraGetBlendTime(after, &elapsed, &duration);
  EXPECT_FLOAT_EQ(duration, 2.0f);
  // The new camera ends at the record's view: eye about the focus.
  CameraPoolFrame(2.0f);
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(after, &v));
  EXPECT_NEAR(v.look[0], 50.0f, 1e-3f);
  // The eye is stored relative to the focus: (0, 300, -600) with the focus at (50, 0, 0) puts it
  // at (50, 300, -600).
  EXPECT_NEAR(v.eye[0], 50.0f, 1e-3f);
  EXPECT_NEAR(v.eye[1], 300.0f, 1e-3f);
  EXPECT_NEAR(v.eye[2], -600.0f, 1e-3f);
  // The command takes degrees and the view block holds radians: 30 degrees is about 0.5236.
  EXPECT_NEAR(v.fov, 30.0f * 0.017453292f, 1e-5f);
}

TEST_F(MacroCameraTest, SetCameraOnTheActiveCameraDoesNothingAndAShiftOfZeroSettlesAtOnce) {
  TakeView();
  EXPECT_FALSE(IsCameraBlending(gCurrentFieldCamera)) << "shift 0: settled at once";
  const uint64_t active = gCurrentFieldCamera;
  static const char kName[] = "MacroCamera";
  // The name is the one already in view, so the 3 seconds are not stored and the record keeps the
  // 0 from TakeView.
  Call(99, {Addr(kName), FloatSlot(3.0f)});
  EXPECT_FALSE(CameraIsValid(Slot().blendSource));
  EXPECT_FLOAT_EQ(RecordFloat(116), 0.0f) << "the shift time is not taken either";
  ShiftMacroCamerasFrame();
  EXPECT_EQ(gCurrentFieldCamera, active);
  // A change at once: the pending time reads one frame.
  Call(101, {1, 2, 3});
  // A pending change with a stored time of 0 reports 1/60 second, which tells it apart from no
  // change at all, where the time reads 0.
  EXPECT_FLOAT_EQ(GetMacroCameraTime(), 1.0f / 60.0f);
  ShiftMacroCamerasFrame();
  EXPECT_FALSE(IsCameraBlending(gCurrentFieldCamera));
  // Paused: the change waits.
  Call(101, {4, 5, 6});
  // The mark outlives a shift that runs while paused; the first shift after the pause carries it
  // out.
  SetSystemFlag(kFlagPaused, 1);
  const uint64_t waiting = gCurrentFieldCamera;
  ShiftMacroCamerasFrame();
  EXPECT_EQ(gCurrentFieldCamera, waiting);
  SetSystemFlag(kFlagPaused, 0);
  ShiftMacroCamerasFrame();
  EXPECT_NE(gCurrentFieldCamera, waiting);
}

TEST_F(MacroCameraTest, ATargetPersonOfTheBigIdLooksAtMyselfAndAnotherAtThatPerson) {
  TakeView();
  // 0x7FFFFFFF does not stand for a character's id here: it becomes the target name "myself".
  Call(103, {0x7FFFFFFF});
  ShiftMacroCamerasFrame();
  EXPECT_STREQ(CameraGetTargetName(gCurrentFieldCamera), "myself");
  CharaHandle h = 0;
  // A person target is named by its id in decimal. The character has to exist when the shift runs,
  // as id 43 below shows by coming out as "none".
  ASSERT_TRUE(CreateChara(&h, 42));
  GetCharaObject(&h)->position = {500, 0, 700};
  Call(102, {0, 100, 0});  // looks 100 above the person
  Call(103, {42});
  ShiftMacroCamerasFrame();
  EXPECT_STREQ(CameraGetTargetName(gCurrentFieldCamera), "42");
  CameraView v;
  // The look point is the person's place plus the record's focus: (500, 0, 700) + (0, 100, 0) =
  // (500, 100, 700). The shift time is 0, so the view stands there without a pool frame.
  ASSERT_TRUE(CameraGetViewBlock(gCurrentFieldCamera, &v));
  EXPECT_FLOAT_EQ(v.look[0], 500.0f);
  EXPECT_FLOAT_EQ(v.look[1], 100.0f);
  EXPECT_FLOAT_EQ(v.look[2], 700.0f);
  Call(103, {43});  // nobody: no target
  ShiftMacroCamerasFrame();
  EXPECT_STREQ(CameraGetTargetName(gCurrentFieldCamera), "none");
}

TEST_F(MacroCameraTest, TheRelativeEyeLiesAboutTheOriginOrTheFocus) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 9));
  GetCharaObject(&h)->position = {1000, 20, -1000};
  for (const auto& c : field_event_anchors::kRelativeEyes) {
    // Type 0 places the eye about the origin and type 1 about the focus. Both run over the same
    // angles, so the results differ just by the offset in `add`.
    for (int type = 0; type < 2; ++type) {
      // set_camera_data: the record's type byte and focus, a person target.
      uint8_t record[128] = {};
      // Starting from the slot's record keeps the values this test does not set itself.
      std::memcpy(record, Slot().record, sizeof record);
      record[9] = uint8_t(type);
      base::StoreF32LE(record + 20, 100.0f);
      base::StoreF32LE(record + 24, 0.0f);
      base::StoreF32LE(record + 28, 50.0f);
      // The 8-byte target fills bytes 12 to 19, directly before the focus at byte 20. As a value
      // below 65536, 9 is taken as a person's id.
      base::StoreU64LE(record + 12, 9);
      Call(100, {Addr(record)});
      EXPECT_EQ(Slot().targetPerson, 9);
      // The order is yaw, pitch, roll, distance. Going through uint32_t leaves the upper half of
      // the argument zero, so a negative angle arrives as its 32-bit pattern.
      Call(141, {uint64_t(uint32_t(c.yaw)), uint64_t(uint32_t(c.pitch)), 7, uint64_t(uint32_t(c.distance))});
      // For type 1 the focus is itself relative to person 9: (1000, 20, -1000) + (100, 0, 50) =
      // (1100, 20, -950).
      const float add[3] = {type ? 1100.0f : 0.0f, type ? 20.0f : 0.0f, type ? -950.0f : 0.0f};
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(RecordFloat(32 + 4 * size_t(k)), c.eye[k] + add[k], 1e-2) << c.yaw << " " << c.pitch << " " << k;
      EXPECT_FLOAT_EQ(RecordFloat(44), 7.0f) << "roll";
    }
  }
}

TEST_F(MacroCameraTest, TheRecordRoundTripsWithAPersonOrATextTarget) {
  uint8_t record[128] = {};
  base::StoreF32LE(record + 48, 60.0f);
  base::StoreU64LE(record + 12, 12);
  Call(100, {Addr(record)});
  uint8_t read[128] = {};
  Call(247, {Addr(read)});
  EXPECT_EQ(base::LoadU64LE(read + 12), 12u);
  EXPECT_FLOAT_EQ(base::LoadF32LE(read + 48), 60.0f);
  // The first 8 bytes come back as the address of the camera's name, although the record sent in
  // held zeros there.
  EXPECT_STREQ(reinterpret_cast<const char*>(base::LoadU64LE(read)), "MacroCamera");
  // A value of 65536 or more is the target's name.
  static const char kTarget[] = "myself";
  base::StoreU64LE(record + 12, Addr(kTarget));
  Call(100, {Addr(record)});
  // Person and name exclude each other: storing a name clears the id, just as storing an id clears
  // the name further down.
  EXPECT_EQ(Slot().targetPerson, 0);
  EXPECT_STREQ(Slot().targetName, "myself");
  Call(247, {Addr(read)});
  EXPECT_EQ(base::LoadU64LE(read + 12), 0u);
  Call(100, {0});  // no buffer: nothing
  EXPECT_STREQ(Slot().targetName, "myself");
  // set_camera_target clears the name.
  Call(103, {5});
  EXPECT_EQ(Slot().targetPerson, 5);
  EXPECT_STREQ(Slot().targetName, "");
}

TEST_F(MacroCameraTest, TheDremaLayoutIsReadFieldByFieldAndWrittenBack) {
  // Two 256-byte buffers in the caller's memory: `rec` for the record sent in, `out` for the one
  // read back. The record built below must fit in 256 bytes for the copy.
  script::commands::test::DremaCaller d("rec: .space 256\nout: .space 256\n");
  tools::CameraRecordDesc c;
  c.mode = 3;
  c.target = 42;
  c.eye[1] = 250;
  c.fov = 35;
  c.shiftTime = 0.5f;
  c.ids[1] = 9;
  c.presets[2].time = 0.75f;  // no name: kept as a time only
  const tools::Bytes rec = tools::WriteDremaCameraRecord(c, true);
  std::memcpy(d.At("rec"), rec.data(), rec.size());
  const uint64_t before = Slot().blendSource;
  d.Call("set_camera_data", {reinterpret_cast<uintptr_t>(d.At("rec"))});
  EXPECT_EQ(Slot().record[8], 3);
  EXPECT_EQ(Slot().targetPerson, 42);
  EXPECT_FLOAT_EQ(RecordFloat(36), 250.0f);
  EXPECT_FLOAT_EQ(RecordFloat(48), 35.0f);
  EXPECT_FLOAT_EQ(RecordFloat(116), 0.5f);
  EXPECT_EQ(base::LoadU32LE(Slot().record + 140), 9u);
  // The sum is byte 252 of the slot's record, where the third preset's time lands.
  EXPECT_FLOAT_EQ(RecordFloat(204 + 40 + 8), 0.75f);
  EXPECT_EQ(Slot().blendSource, before) << "a DREMA record does not mark the slot";
  d.Call("get_camera_data", {reinterpret_cast<uintptr_t>(d.At("out"))});
  // The same record, its name now a handle of the slot's name.
  EXPECT_NE(base::LoadU32BE(d.At("out")), 0u);
  // The first four bytes hold the name's handle and may differ from what was sent, so the
  // comparison starts at byte 4.
  EXPECT_EQ(std::memcmp(d.At("out") + 4, rec.data() + 4, rec.size() - 4), 0);
}

TEST_F(MacroCameraTest, TheCameraMotionPlaysItsShotAndCountsItsTimeLeft) {
  // The fixture does not start the motion library pool, so it has to be started here before a
  // library is made.
  InitMotionLibraryPool();
  tools::ClipImage clip;
  // A length of 1000 plays for one second, the figure the time checks below count down from.
  clip.length = 1000;
  tools::Bytes pack = tools::WriteMotionLibraryPack({{"cam/SHOT", tools::WriteMotionClip(clip)}});
  MotionLibraryHandle library = 0;
  ASSERT_TRUE(MotionLibraryCreateFromPack(&library, pack.data(), pack.size()));
  // "%s/SHOT" filled with "cam" gives "cam/SHOT", the clip's name in the pack; the two have to be
  // kept alike or the shot is not found.
  const tools::Bytes defines = tools::WriteMotionDefines({{"CAM", {{"SHOT", {{"%s/SHOT", "cam", {}}}}}}});
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  static const char kSet[] = "CAM", kShot[] = "SHOT", kUnknown[] = "NOPE";
  EXPECT_EQ(Call(169, {Addr(kShot)}), 0u) << "no motion file yet";
  EXPECT_EQ(Call(168, {0, Addr(kSet)}), 1u);
  TakeView();
  const uint64_t camera = gCurrentFieldCamera;
  // The result says whether a motion file is loaded, not whether the motion was found: 0 before
  // command 168, 1 now even for an unknown name.
  EXPECT_EQ(Call(169, {Addr(kUnknown)}), 1u);
  EXPECT_FALSE(IsMacroCameraMotionRunning()) << "an unknown motion plays nothing";
  EXPECT_EQ(CameraGetFlag(camera, 2), 1) << "but pauses the camera";
  EXPECT_EQ(Call(169, {Addr(kShot)}), 1u);
  ASSERT_TRUE(IsMacroCameraMotionRunning());
  ASSERT_NE(GetMacroCameraMotion(), nullptr);
  // The task ran once at once: one frame of the second-long shot is gone.
  EXPECT_NEAR(GetMacroCameraTime(), 1.0f - 1.0f / 60.0f, 1e-4f);
  // A further run takes another 1/60 second: about 0.9833 left before it, 0.9667 after.
  MacroCameraMotionFrame();
  EXPECT_NEAR(GetMacroCameraTime(), 1.0f - 2.0f / 60.0f, 1e-4f);
  // A change while the motion runs gives the new camera the pause flag.
  Call(101, {1, 2, 3});
  // Clearing the flag on the old camera first shows that the new one gets it from the running
  // motion and not as a copy.
  CameraSetFlag(camera, 2, 0);
  ShiftMacroCamerasFrame();
  EXPECT_EQ(CameraGetFlag(gCurrentFieldCamera, 2), 1);
  // A null name stops the motion and lifts the pause from the camera.
  EXPECT_EQ(Call(169, {0}), 1u);
  EXPECT_FALSE(IsMacroCameraMotionRunning());
  EXPECT_EQ(CameraGetFlag(gCurrentFieldCamera, 2), 0);
  // The hand-back drops the motion before the library that holds its clip is released below.
  RestoreFieldCameraAfterMacro();
  EXPECT_EQ(GetMacroCameraMotion(), nullptr);
  EXPECT_EQ(Call(169, {Addr(kShot)}), 0u) << "the hand-back unloads the motion file";
  MotionLibraryRelease(&library);
  ClearMotionDefinesAndScripts();
}

TEST_F(MacroCameraTest, GivingTheViewBackInABattleGoesToTheBattleCamera) {
  uint64_t battle = 0;
  ASSERT_TRUE(AcquireCamera(&battle, "BtlMainCamera"));
  SetMacroBattleCameraName([] { return "BtlMainCamera"; });
  TakeView();
  const uint64_t macro = gCurrentFieldCamera;
  // The flag goes up after the macro camera has the view, so it bears on the giving back alone.
  SetSystemFlag(kFlagBattle, 1);
  // Name 0 asks set_camera to give the view back; the 0.75 seconds become the blend time of the
  // camera that receives it.
  Call(99, {0, FloatSlot(0.75f)});
  EXPECT_FALSE(IsMacroCameraActive());
  EXPECT_EQ(gCurrentFieldCamera, battle);
  EXPECT_FALSE(CameraIsValid(macro));
  float elapsed = 0, duration = 0;
  CameraGetBlendTime(battle, &elapsed, &duration);
  EXPECT_FLOAT_EQ(duration, 0.75f);
  EXPECT_STREQ(GetMacroCameraName(), "MacroCamera");
  ReleaseCamera(&battle);
}

TEST_F(MacroCameraTest, AnOrdinaryCameraBlendsFromTheActiveOne) {
  uint64_t other = 0;
  ASSERT_TRUE(AcquireCamera(&other, "EventShot"));
  static const char kName[] = "EventShot";
  // "EventShot" lacks the macro prefix, so no shift is needed: the view changes and the blend
  // source is set within the command itself.
  Call(99, {Addr(kName), FloatSlot(0.3f)});
  EXPECT_EQ(gCurrentFieldCamera, other);
  // Active means that an event has taken the view, not that the camera in view is one of the
  // table's.
  EXPECT_TRUE(IsMacroCameraActive());
  EXPECT_STREQ(CameraGetBlendSourceName(other), "FieldCamera");
  static const char kUnknown[] = "NoSuchCamera";
  Call(99, {Addr(kUnknown), FloatSlot(0.3f)});
  EXPECT_EQ(gCurrentFieldCamera, other);
  ReleaseCamera(&other);
}

// The camera model: while a macro camera plays its motion, its eye stands at
// the bone of effect point 0 of the model in the camera's effect object.
class CameraModelTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    CameraPoolInit();
    InitCharaPool();
    InitMacroCameras();
    InitMotionLibraryPool();
    script::ClearCommands();
    RegisterMacroCameraCommands();
    ASSERT_TRUE(AcquireCamera(&field_, "FieldCamera"));
    gCurrentFieldCamera = field_;
  }
  void TearDown() override {
    // The hand-back lets go of the model and the motion before the pack member and the library
    // behind them are removed; the base fixture goes last, in the reverse order of SetUp.
    RestoreFieldCameraAfterMacro();
    script::ClearCommands();
    gCurrentFieldCamera = 0;
    CameraPoolInit();
    InitCharaPool();
    UnregisterCharaPackMembers(&charaPack_);
    MotionLibraryRelease(&library_);
    ClearMotionDefinesAndScripts();
    ModelFixture::TearDown();
  }
  // These are members and not locals so that TearDown can release them even when an ASSERT ends
  // the test early.
  CharaPack charaPack_{nullptr, 0, false, false};
  MotionLibraryHandle library_ = 0;
  uint64_t field_ = 0;
};

TEST_F(CameraModelTest, TheEyeIsTheBoneOfTheModelsFirstEffectPoint) {
  // The demo model five times as large: effect point 0 lies on its arm,
  // which stands 5 above the root.
  std::array<tools::Bytes, 10> parts = tools::DemoModelEntries(5.0f);
  const tools::Bytes member = tools::WriteKwzcZlib(
      tools::WriteModelEffectPack("CAMMDL", "CAMMDL/MDL_CAM", std::vector<tools::Bytes>(parts.begin(), parts.end())));
  RegisterCharaPackMember(&charaPack_, "CAMMDL", member.data(), uint32_t(member.size()), {});
  tools::ClipImage clip;
  clip.length = 1000;
  tools::Bytes pack = tools::WriteMotionLibraryPack({{"cam/SHOT", tools::WriteMotionClip(clip)}});
  ASSERT_TRUE(MotionLibraryCreateFromPack(&library_, pack.data(), pack.size()));
  const tools::Bytes defines = tools::WriteMotionDefines({{"CAM", {{"SHOT", {{"%s/SHOT", "cam", {}}}}}}});
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  static const char kName[] = "MacroCamera", kModelName[] = "CAMMDL", kSet[] = "CAM", kShot[] = "SHOT";
  // The model and the motion set can be loaded before a macro camera has the view; command 169
  // later plays the shot on the camera that has it.
  ASSERT_EQ(Call(168, {Addr(kModelName), Addr(kSet)}), 1u);
  Call(99, {Addr(kName), FloatSlot(0.0f)});
  ShiftMacroCamerasFrame();
  ASSERT_TRUE(IsMacroCameraActive());
  const uint64_t camera = gCurrentFieldCamera;
  ASSERT_EQ(Call(169, {Addr(kShot)}), 1u);
  ASSERT_TRUE(IsMacroCameraMotionRunning());
  MacroCameraMotionFrame();
  const Vec3 eye = CameraGetEyeSetting(camera), look = CameraGetLookSetting(camera);
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  EXPECT_NEAR(eye.y, 5.0f, 1e-4f);
  EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
  // It looks along the bone's z axis, level with it.
  EXPECT_NEAR(look.y, 5.0f, 1e-4f);
  EXPECT_GT(look.z, eye.z);
  // Effect point 0's first value is the field of view in degrees.
  EXPECT_NEAR(CameraGetFov(camera), 1.0f * 3.14159265f / 180.0f, 1e-5f);
}

}  // namespace
