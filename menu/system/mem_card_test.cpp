// The save and load screen over the real access objects and the cloud
// storage stand-in: the texts and kinds of its messages state by state, the
// scroll to the newest save, the settle frames, the mouse rule for confirm,
// the answers of its message box, and saving and loading end to end.
#include "menu/system/mem_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "field/map/scenario.h"
#include "game/online/boards/leaderboards.h"
#include "game/save/flow/save_flow.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/mem_card_panels.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/win32/thread.h"
#include "testsupport/temp_dir.h"
#include "tools/save_file_writer.h"
#include "tools/writer_util.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace {

using namespace game::save;
using window_test::FakeInput;
using window_test::Input;
constexpr int32_t kConfirm = 48, kCancel = 49, kUp = 42;
using Box = CMenuObjMemCardMessageBox;

// The content of the one save block these tests register. Its first byte serves as a marker: it
// shows whether loading a file really wrote the image back into memory.
uint8_t gExtra[64];

// Every text the screen shows is "T" and its id.
std::string T(uint32_t id) { return "T" + std::to_string(id); }

// Runs the whole screen on a temporary folder, with the storage working in the background. Tests
// therefore advance frame by frame until a condition holds and do not count on a job being done
// after a fixed number of frames.
class MemCardTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    platform::steam::SetRemoteStorageFolder(dir_.root());
    platform::steam::SetRemoteStorageFaults(0);
    // 2^40 bytes, far more than a save needs, so lack of room appears only in the cases that ask
    // for it.
    SetFreeSpaceForTest(int64_t(1) << 40);
    InitSaveStorage();
    GameDataReset();
    // The registry outlives a test, so it is emptied before the test block is registered again.
    ResetSaveBlockRegistry();
    std::memset(gExtra, 0, sizeof gExtra);
    RegisterSaveBlock("TEST_EXTRA", PlainBlockCallback, sizeof gExtra, 1, reinterpret_cast<uint64_t>(gExtra));
    SaveInfoSources sources;
    // A fixed clock, later than the stamps the tests give their own files.
    sources.now = [] { return int64_t(1700000000); };
    SetSaveInfoSources(sources);
    SaveSystemInit();
    SaveSystemRefresh();  // the title's first call marks the list stale
    // Access objects left in the slot choice by an earlier test are ended.
    GetMemoryCardAccess(1)->Cancel();
    GetMemoryCardAccess(2)->Cancel();
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    for (uint32_t id : {30128u, 30129u, 30130u, 30131u, 30132u, 30133u, 30134u, 30135u, 30136u, 30138u, 30207u, 30208u,
                        30246u, 30507u, 30510u, 30520u, 30539u, 30541u})
      SetText(id, T(id).c_str(), T(id).c_str());
    // Has to be in place before GetRoot(17), which makes the root through this factory.
    SetMenuRootFactory(17, MakeMemCardRoot);
    manager_ = std::make_unique<CMenuObjManager>();
    root_ = dynamic_cast<CMenuObjMemCard*>(manager_->GetRoot(17));
    ASSERT_NE(root_, nullptr);
    // Row sprites 140 apart, so that each row's hover square is its own.
    for (CMenuObjMemCardSelect* list : {static_cast<CMenuObjMemCardSelect*>(root_->saveList()),
                                        static_cast<CMenuObjMemCardSelect*>(root_->loadList())})
      for (int32_t i = 0; i < 6; ++i) {
        MenuSprDef def = menu_test::SpriteDef(1000 + i, 100, 140.0f * i);
        list->GetSprManager()->AddSprite(def);
      }
  }
  void TearDown() override {
    // The screen goes first, while the factories, the storage and the folder it works with are
    // still there.
    manager_.reset();
    ClearMenuRootFactories();
    platform::steam::SetRemoteStorageFaults(0);
    SetFreeSpaceForTest(-1);
    SetSaveInfoSources({});
    // A job may still be running when a test ends, above all after a failed ASSERT. It is pumped
    // to its end before the folder is taken away, but not beyond the deadline.
    for (const auto until = Deadline(); GetSaveStorageState() != 0 && Clock::now() < until;) Pump();
    platform::steam::SetRemoteStorageFolder("");
  }

  using Clock = std::chrono::steady_clock;
  // Only an upper limit for a job that hangs; the loops leave as soon as their condition holds.
  static Clock::time_point Deadline() { return Clock::now() + std::chrono::seconds(120); }
  static void Pump() {
    SteamAPI_RunCallbacks();
    PollSaveStorage();
    // Gives the storage time to work while it is busy, instead of spinning.
    if (GetSaveStorageState() != 0) platform::win32::Sleep(1);
  }

  // Opens the screen in a mode as the scenes do.
  void Open(int32_t mode) {
    // The mode is set before the screen is reset and begun, because it decides between the save
    // list and the load list, here as well as in List() and Access().
    root_->mode = mode;
    manager_->SelectRoot(17);
    manager_->ResetAll();
    manager_->BeginFocused();
    manager_->UpdateFocused();
  }
  CMenuObjMemCardSelect* List() const {
    return root_->mode == CMenuObjMemCard::kLoad ? static_cast<CMenuObjMemCardSelect*>(root_->loadList())
                                                 : root_->saveList();
  }
  // Access object 2 belongs to loading and 1 to saving.
  int32_t Access() const { return MenuIF::GetMemCardAccessState(root_->mode == CMenuObjMemCard::kLoad ? 2 : 1); }
  Box* MessageBox() const { return root_->box(); }
  bool BoxFocused() const { return manager_->GetFocus() == MessageBox(); }

  // One frame: the storage, then the menu's input, transition and draw.
  bool Frame(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    // The storage comes first, so a job finished since the last frame is already seen by this
    // frame's input.
    Pump();
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    const bool done = manager_->InputFocused();
    manager_->UpdateFocused();
    manager_->DrawAll();
    Input().pressed.clear();
    Input().released.clear();
    // The end of the screen is reported by one call only, so it is kept here for RunUntil and the
    // tests.
    finished_ = finished_ || done;
    return done;
  }
  // Frames until `until` holds; false when it never does.
  template <class F>
  bool RunUntil(F until) {
    // The condition is tested before a frame is run, so one that already holds costs no frame.
    // Once the screen has finished no more frames are run, and the condition gets one last look.
    for (const auto end = Deadline(); Clock::now() < end;) {
      if (until()) return true;
      Frame();
      if (finished_) return until();
    }
    return false;
  }
  bool RunToAccess(int32_t state) {
    // The state alone is not enough, because the message box can still hold the focus when the
    // access is already there. Input sent then would go to the box.
    return RunUntil([&] { return Access() == state && manager_->GetFocus() == List(); });
  }
  // Presses and releases confirm on the box, or on the list's frame.
  void Click(int32_t action = kConfirm) {
    // Two frames, because the box answers on a release only after it has seen the press.
    Frame({action});
    Frame({}, {action});
  }
  // The box showing `text` with `kind`.
  ::testing::AssertionResult Shows(uint32_t text, int32_t kind) const {
    if (MessageBox()->IsHiddenNow()) return ::testing::AssertionFailure() << "the box is hidden";
    if (MessageBox()->message != T(text) || MessageBox()->kind != kind)
      return ::testing::AssertionFailure() << "shows " << MessageBox()->message << " kind " << MessageBox()->kind;
    return ::testing::AssertionSuccess();
  }
  // Opens the screen and answers the stale-list box and the first scan.
  void OpenAndScan(int32_t mode) {
    Open(mode);
    // The box about the stale list appears only when the list was marked stale. Otherwise the
    // screen reaches the slot choice, state 8, by itself, and both ways are accepted.
    ASSERT_TRUE(RunUntil([&] { return BoxFocused() || (Access() == 8 && manager_->GetFocus() == List()); }));
    if (BoxFocused()) {
      ASSERT_TRUE(Shows(30510, Box::kOneButton));
      Click();
    }
    ASSERT_TRUE(RunToAccess(8));
  }
  void PutSave(int slot, int64_t stamp, uint32_t playTime = 0, uint8_t marker = 0, tools::SaveFileFields f = {}) {
    // The marker is in memory only while the image is written and is cleared afterwards. If it is
    // found there later, it came from loading this file. A test that wants its own value in the
    // block has to set it after this call.
    gExtra[0] = marker;
    f.timeStamp = stamp;
    f.playTime = playTime;
    // The size follows from the registered blocks, so the block must be registered before a save
    // is put.
    f.image.assign(GetSaveImageSize(), 0);
    ASSERT_TRUE(WriteSaveImage(f.image.data(), f.image.size()));
    char name[32];
    MakeSaveFileName(name, sizeof name, 0, slot);
    ASSERT_TRUE(tools::WriteFileBytes(dir_.Path(name), tools::WriteSaveFile(f)));
    gExtra[0] = 0;
  }
  void RemoveSave(int slot) {
    char name[32];
    MakeSaveFileName(name, sizeof name, 0, slot);
    // Taking the error code keeps a missing file from throwing, so a slot that is already empty
    // may be removed again.
    std::error_code ignored;
    std::filesystem::remove(dir_.Path(name), ignored);
  }

  testsupport::TempDir dir_{"kw_memcard_"};
  FakeInput input_;
  menu_test::SoundRecorder sounds_;
  std::unique_ptr<CMenuObjManager> manager_;
  CMenuObjMemCard* root_ = nullptr;
  // A test that opens the screen more than once has to clear this before each opening; otherwise
  // RunUntil gives up after a single frame.
  bool finished_ = false;
};

TEST_F(MemCardTest, SavesThroughTheScreenWithItsMessagesInOrder) {
  platform::steam::SetLeaderboardFolder(dir_.root());
  InitLeaderboards();
  ASSERT_NE(GetSteamLeaderboards(), nullptr);
  // Jobs left from starting up are dropped, so the list holds only what the screen queues.
  GetSteamLeaderboards()->jobs.clear();
  GetGameData().SetPlayTime(54321);
  gExtra[0] = 0x5A;

  Open(CMenuObjMemCard::kSave);
  ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
  EXPECT_TRUE(Shows(30510, Box::kOneButton));
  Click(kCancel);  // a one-button box answers yes to cancel too
  EXPECT_EQ(MessageBox()->answer, 1);
  // At least 6 and not exactly 6, so the wait also ends when the access has already moved past
  // that state.
  ASSERT_TRUE(RunUntil([&] { return Access() >= 6; }));
  EXPECT_TRUE(Shows(30138, Box::kNotice)) << "the first scan's notice";
  EXPECT_TRUE(MessageBox()->busy);
  EXPECT_EQ(manager_->GetFocus(), List()) << "a notice keeps the focus on the list";
  ASSERT_TRUE(RunToAccess(8));
  // The notice is still up when the slot choice is reached; the list takes it down in its next
  // frame.
  Frame();
  EXPECT_TRUE(MessageBox()->IsHiddenNow());
  EXPECT_EQ(List()->CursorIndex(), 0);

  menu_test::Sounds().clear();
  // The list acts on the press of confirm, unlike the box, so no release is needed here.
  Frame({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{2});
  ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
  EXPECT_TRUE(Shows(30133, Box::kYesNo)) << "a new save";
  EXPECT_EQ(MessageBox()->cursor, Box::kNo);
  Frame({kUp});
  EXPECT_EQ(MessageBox()->cursor, Box::kYes);
  // Read before the answer, because the counter goes up when the save begins and not when it
  // succeeds.
  const int32_t saves = MenuIF::GetRecordStat4();
  Click();
  EXPECT_EQ(MessageBox()->answer, 1);
  ASSERT_TRUE(RunUntil([&] { return Access() >= 12; }));
  EXPECT_EQ(MenuIF::GetRecordStat4(), saves + 1) << "the saves counter counts the save begun";
  EXPECT_TRUE(Shows(30132, Box::kNotice));
  EXPECT_TRUE(MessageBox()->busy);
  // The list takes no input while the transfer runs, although a notice leaves the focus on it.
  EXPECT_FALSE(List()->inputOn);

  ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
  EXPECT_TRUE(Shows(30136, Box::kNotice)) << "success";
  EXPECT_EQ(menu_test::Sounds().back(), 8);
  // The confirm still held from the list cannot close it for 30 frames.
  for (int i = 0; i < 30; ++i) Frame({kConfirm}, {kConfirm});
  EXPECT_TRUE(BoxFocused());
  Click();
  EXPECT_FALSE(BoxFocused());
  ASSERT_TRUE(RunUntil([&] { return finished_; }));

  // The slot and its row already show the new save without another scan of the folder.
  EXPECT_EQ(GetMemoryCardData()->GetSlotStatus(0), kSaveSlotValid);
  const SaveSlotRow& row = List()->SlotRow(0);
  EXPECT_TRUE(row.valid);
  EXPECT_EQ(row.hours, 0u);
  // 3600 frames make a minute, so 54321 / 3600 = 15.09 gives 0 hours and 15 minutes.
  EXPECT_EQ(row.minutes, 15u);  // 54321 frames
  std::vector<int32_t> boards;
  for (const LeaderboardJob& job : GetSteamLeaderboards()->jobs) boards.push_back(job.board);
  // The order counts as well: boards 1 to 4 and then the entry with -1.
  EXPECT_EQ(boards, (std::vector<int32_t>{1, 2, 3, 4, -1}));
  TermLeaderboardsForTest();
  platform::steam::SetLeaderboardFolder("");
}

TEST_F(MemCardTest, CancelFinishesTheSaveScreenAndStillQueuesTheBoards) {
  platform::steam::SetLeaderboardFolder(dir_.root());
  InitLeaderboards();
  GetSteamLeaderboards()->jobs.clear();
  OpenAndScan(CMenuObjMemCard::kSave);
  menu_test::Sounds().clear();
  Frame({kCancel});
  EXPECT_EQ(Access(), 8) << "cancel acts on the release";
  Frame({}, {kCancel});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{3});
  ASSERT_TRUE(RunUntil([&] { return finished_; }));
  // The same five jobs as after a save, although nothing was saved.
  EXPECT_EQ(GetSteamLeaderboards()->jobs.size(), 5u);
  EXPECT_FALSE(MemCardHasLoaded());
  TermLeaderboardsForTest();
  platform::steam::SetLeaderboardFolder("");
}

// The messages of the slot choice and the transfer, by mode and storage.
TEST_F(MemCardTest, MessagesOfTheSlotChoiceAndTheTransfer) {
  struct Case {
    const char* name;
    int32_t mode;
    int slot;              // the slot confirmed
    bool noRoom;           // the disk has no room for a new file
    uint32_t fault;        // storage faults during the transfer
    bool fromCamp;         // the load screen was opened from the camp menu
    uint32_t confirmText;  // the yes/no question, or the notice instead of it
    int32_t confirmKind;
    uint32_t endText;  // after answering yes (0: none)
    int32_t endKind;
  };
  using namespace platform::steam;
  // Without room only a new file is refused, by a notice in place of the question; saving over
  // slot 2 still asks. Loading from the camp menu asks with another text than loading elsewhere.
  // Cases with end text 0 do not reach a transfer: they answer no or have nothing to answer.
  const Case cases[] = {
      {"save new", 0, 5, false, 0, false, 30133, Box::kYesNo, 30136, Box::kNotice},
      {"save over", 0, 2, false, 0, false, 30507, Box::kYesNo, 30136, Box::kNotice},
      {"save over without room", 0, 2, true, 0, false, 30507, Box::kYesNo, 0, 0},
      {"save new without room", 0, 5, true, 0, false, 30246, Box::kNotice, 0, 0},
      {"save fails", 0, 5, false, kFaultTempFile, false, 30133, Box::kYesNo, 30135, Box::kError},
      {"load", 1, 2, false, 0, false, 30541, Box::kYesNo, 30136, Box::kNotice},
      {"load from the camp menu", 1, 2, false, 0, true, 30134, Box::kYesNo, 0, 0},
      {"load fails", 1, 2, false, kFaultReadCode, false, 30541, Box::kYesNo, 30520, Box::kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases may have saved into slot 5 or over slot 2. Each case has to start with 5 empty
    // and 2 filled, or the question would be the wrong one.
    RemoveSave(5);
    PutSave(2, 1600000000);
    SetFreeSpaceForTest(c.noRoom ? 0 : int64_t(1) << 40);
    finished_ = false;
    // The files were changed behind the screen's back, so the list must be read again.
    MarkSaveListStale();
    OpenAndScan(c.mode);
    List()->fromCampMenu = c.fromCamp;
    // The slot becomes the top row and the cursor goes to row 0, so the index under the cursor is
    // slot + 0. The frame that follows lets the list take in the move before confirm is pressed.
    List()->SetTopAndCursor(c.slot, 0);
    Frame();
    Frame({kConfirm});
    ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
    EXPECT_TRUE(Shows(c.confirmText, c.confirmKind));
    if (c.confirmText == 30246) {
      // The message refers to text slot 0, which carries the size needed in units of 1024 bytes.
      EXPECT_EQ(MessageBox()->textSlot, 0);
      EXPECT_EQ(uint32_t(MessageBox()->textSlotValue), CMemoryCardAccess::GetRequiredSize() / 1024);
      Click();
      EXPECT_TRUE(RunToAccess(8)) << "back to the slot choice";
    }
    if (c.endText == 0) {
      if (c.confirmKind == Box::kYesNo) {
        Click(kCancel);  // answer no: back to the slot choice
        ASSERT_TRUE(RunToAccess(8));
      }
      // For the list the release alone is enough to leave; unlike the box it does not ask for the
      // press before it.
      Frame({}, {kCancel});
      ASSERT_TRUE(RunUntil([&] { return finished_; }));
      continue;
    }
    // Set only now, so that the scan above read the files without faults and only the transfer
    // meets them.
    SetRemoteStorageFaults(c.fault);
    Frame({kUp});
    Click();
    ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
    EXPECT_TRUE(Shows(c.endText, c.endKind));
    SetRemoteStorageFaults(0);
    // Lets the 30 frames pass during which the closing message ignores input; a click before that
    // would be lost.
    for (int i = 0; i < 30; ++i) Frame();
    Click();
    ASSERT_TRUE(RunUntil([&] { return finished_; }));
  }
}

TEST_F(MemCardTest, LoadingAppliesTheImageOrOnlyReadsItWithTheSkipFlag) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    // 61 x 3600 frames are 61 minutes, shown as 1 hour and 1 minute. The marker 0x5A goes into the
    // file while memory is left at 0.
    PutSave(4, 1600000000, 3600 * 61, 0x5A);
    gExtra[0] = 0;
    finished_ = false;
    MarkSaveListStale();
    // The flag holds for one load only: it is set here for each round and must be off again when
    // the round ends.
    SetLoadSkip(skip);
    const int flows = GameFlowStarts();
    OpenAndScan(CMenuObjMemCard::kLoad);
    EXPECT_EQ(List()->CursorIndex(), 4) << "the newest save";
    EXPECT_EQ(List()->top, 0);
    EXPECT_EQ(List()->SlotRow(4).hours, 1u);  // 61 minutes
    EXPECT_EQ(List()->SlotRow(4).minutes, 1u);
    EXPECT_EQ(List()->SlotRow(3).label, T(30128));
    Frame({kConfirm});
    ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
    Frame({kUp});
    Click();
    // Waits for this text and not just for a focused box, since the question was a focused box as
    // well.
    ASSERT_TRUE(RunUntil([&] { return BoxFocused() && MessageBox()->message == T(30136); }));
    for (int i = 0; i < 30; ++i) Frame();
    Click();
    ASSERT_TRUE(RunUntil([&] { return finished_; }));
    EXPECT_TRUE(MemCardHasLoaded());
    EXPECT_FALSE(List()->loadPending);
    // With the skip flag the load still counts as done, but the block keeps its 0 and no new game
    // flow starts.
    EXPECT_EQ(gExtra[0], skip ? 0 : 0x5A);
    EXPECT_EQ(GameFlowStarts(), skip ? flows : flows + 1);
    EXPECT_FALSE(GetLoadSkip());
  }
}

TEST_F(MemCardTest, LoadingAnEmptyOrBrokenSlotStaysInTheChoice) {
  PutSave(1, 1600000000);
  // A file for slot 3 whose content is no save. Its row gets another label than an empty slot,
  // 30129 instead of 30128.
  ASSERT_TRUE(tools::WriteFileBytes(dir_.Path("KWSaveData0_03"), tools::Bytes(40, 7)));
  OpenAndScan(CMenuObjMemCard::kLoad);
  EXPECT_EQ(List()->SlotRow(3).label, T(30129));
  List()->SetTopAndCursor(6, 0);
  Frame();  // the cursor's own sound
  menu_test::Sounds().clear();
  Frame({kConfirm});
  // An empty slot gives the confirm sound and nothing else. The extra frames would show a question
  // or a transfer that came late.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{2});
  EXPECT_EQ(Access(), 8);
  EXPECT_FALSE(BoxFocused());
  List()->SetTopAndCursor(3, 0);
  Frame();
  menu_test::Sounds().clear();
  Frame({kConfirm});
  // The broken slot is refused in the very frame of the press, with another sound and a notice
  // that does take the focus.
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  EXPECT_TRUE(BoxFocused());
  EXPECT_TRUE(Shows(30539, Box::kNotice));
  Click();
  EXPECT_TRUE(RunToAccess(8));
}

TEST_F(MemCardTest, TheListLeavesTheAccessAloneForFifteenFramesAfterAClear) {
  Open(CMenuObjMemCard::kSave);
  Frame();  // the screen hands the focus to the list
  for (int i = 0; i < 15; ++i) {
    // Both actions are sent in each of the 15 frames, so a single one getting through would move
    // the access off state 2 or end the screen.
    Frame({kConfirm}, {kCancel});
    EXPECT_EQ(Access(), 2) << i;
  }
  Frame();
  EXPECT_EQ(Access(), 3);
}

TEST_F(MemCardTest, ScrollsTheNewestSaveToTheSixthRow) {
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = Input().mouseY = -1000;  // away from the rows
  const struct {
    int newest;
    // Six rows are visible, so the last one is row 5. Slot 20 gives top 20 - 5 = 15, while slots 0
    // to 5 fit without scrolling and keep top 0.
    int32_t top, row;
  } cases[] = {{20, 15, 5}, {5, 0, 5}, {3, 0, 3}, {0, 0, 0}, {98, 93, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newest);
    PutSave(c.newest, 1650000000);
    // A second, older save, so that the stamp and not the mere presence of a file picks the slot.
    // It moves to slot 1 when slot 0 holds the newest.
    PutSave(c.newest == 0 ? 1 : 0, 1600000000);
    finished_ = false;
    MarkSaveListStale();
    OpenAndScan(CMenuObjMemCard::kSave);
    EXPECT_EQ(List()->top, c.top);
    EXPECT_EQ(List()->row, c.row);
    Frame({}, {kCancel});
    ASSERT_TRUE(RunUntil([&] { return finished_; }));
    // Each round uses the same stamp for its newest save, so the one of this round must go or the
    // next would have two.
    RemoveSave(c.newest);
  }
}

TEST_F(MemCardTest, WithTheMouseAConfirmCountsOnlyOverARow) {
  OpenAndScan(CMenuObjMemCard::kSave);
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = Input().mouseY = -1000;
  Frame();
  Frame({kConfirm});
  // One more frame, so that an effect of the press that came late would be seen too.
  Frame();
  EXPECT_EQ(Access(), 8);
  EXPECT_FALSE(BoxFocused());
  // Row 2's square: x from 70, y from 2 x 140 + 20 - 60.
  Input().mouseX = 100;
  Input().mouseY = 260;
  Frame();
  // Moving the pointer over the row is enough to bring the cursor there; no key was pressed.
  EXPECT_EQ(List()->row, 2);
  EXPECT_TRUE(List()->pointerOk);
  Frame({kConfirm});
  ASSERT_TRUE(RunUntil([&] { return BoxFocused(); }));
  EXPECT_EQ(GetMemoryCardAccess(1)->slot(), 2);
}

TEST_F(MemCardTest, PanelsShowTheSlotUnderTheCursorWithNamesInTheReadingLanguage) {
  SetText(20000, "\xE3\x83\x9C\xE3\x82\xAF", "Bok");
  tools::SaveFileFields f;
  // The first name is stored as a reference to text 20000 and the second as plain text, as after
  // renaming.
  f.members = {{2, 10, 50, 100, 5, 0, tools::SaveTextRef(20000)}, {3, 12, 0, 0, 0, 0, "Rick"}};
  f.reserve = {5, 6};
  // 216000 frames make an hour, so this is 100 hours and 5 minutes, and the hours are not cut at
  // two digits.
  PutSave(7, 1600000000, 100 * 216000 + 5 * 3600, 0, f);
  MarkSaveListStale();
  const int language = GetTextLanguage();
  SetTextLanguage(1);
  OpenAndScan(CMenuObjMemCard::kLoad);
  EXPECT_EQ(List()->CursorIndex(), 7);
  EXPECT_EQ(List()->SlotRow(7).hours, 100u);
  EXPECT_EQ(List()->SlotRow(7).minutes, 5u);
  Frame();
  CMenuObjMemCardCharaList* party = root_->party();
  ASSERT_NE(party->record, nullptr);
  // Both panels point at the same record, not at copies of their own.
  EXPECT_EQ(root_->info()->record, party->record);
  ASSERT_NE(party->front(0)->member, nullptr);
  const SaveInfoMember* first = party->front(0)->member;
  EXPECT_EQ(ResolveTextRef(first->name, sizeof first->name), "Bok");
  SetTextLanguage(0);
  // The stored name has not changed and nothing was loaded again: the field holds only the id, so
  // a new language takes effect at the next lookup.
  EXPECT_EQ(ResolveTextRef(first->name, sizeof first->name), "\xE3\x83\x9C\xE3\x82\xAF");
  SetTextLanguage(1);
  const SaveInfoMember* second = party->front(1)->member;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ResolveTextRef(second->name, sizeof second->name), "Rick");
  // The file has two members and two reserves, so the other two front panels and three portraits
  // stay hidden.
  const bool shownFront[4] = {true, true, false, false}, shownReserve[5] = {true, true, false, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(party->front(i)->IsHiddenNow(), !shownFront[i]) << i;
  for (int j = 0; j < 5; ++j) EXPECT_EQ(party->reserve(j)->IsHiddenNow(), !shownReserve[j]) << j;

  // An empty slot: no record, every party panel hidden.
  List()->SetTopAndCursor(8, 0);
  Frame();
  Frame();
  EXPECT_EQ(party->record, nullptr);
  EXPECT_EQ(root_->info()->record, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(party->front(i)->IsHiddenNow()) << i;
  for (int j = 0; j < 5; ++j) EXPECT_TRUE(party->reserve(j)->IsHiddenNow()) << j;
  SetTextLanguage(language);
}

}  // namespace
