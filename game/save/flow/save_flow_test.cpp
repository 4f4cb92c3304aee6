// The save and load flow over the cloud storage stand-in: listing, the slot
// scan, saving and loading through the access machine with its frame
// counts, every write failure ending as a failed save with the old file
// kept, damaged files, and the information record's text references.
#include "game/save/flow/save_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "game/online/game_flags.h"
#include "game/save/flow/save_blocks_test_util.h"
#include "game/save/flow/save_flow_test_fixture.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "game/state/state_services.h"
#include "menu/book/book_data.h"
#include "minigame/poker.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/win32/thread.h"
#include "tools/save_file_writer.h"
#include "tools/save_image_writer.h"

namespace {

using namespace save_flow_test;

TEST_F(SaveFlow, ListsOnlySaveFileNamesUpTo128) {
  fs::create_directories(dir_);
  for (const char* name : {"KWSaveData0_05", "KWSaveData0_5", "KWSaveData1_05", "KWSaveData0_050", "Other"})
    ASSERT_TRUE(tools::WriteFileBytes((dir_ / name).string(), Bytes(4)));
  SaveStorageRequest(3);
  EXPECT_EQ(GetSaveStorageState(), 1);
  PollSaveStorage();
  ASSERT_EQ(ListedSaveFileCount(), 1);
  EXPECT_STREQ(ListedSaveFileName(0), "KWSaveData0_05");
  EXPECT_TRUE(HasSaveFile(0, 5));
  EXPECT_FALSE(HasSaveFile(1, 5));
  for (int i = 0; i < 140; ++i) {
    const std::string name = std::string("KWSaveData0_") + char('a' + i / 26) + char('a' + i % 26);
    ASSERT_TRUE(tools::WriteFileBytes((dir_ / name).string(), Bytes(1)));
  }
  SaveStorageRequest(3);
  PollSaveStorage();
  EXPECT_EQ(ListedSaveFileCount(), 128);
  // A fresh list answers a request of kind 2 at once.
  SaveStorageRequest(2);
  EXPECT_EQ(GetSaveStorageState(), 0);
  EXPECT_EQ(GetSaveStorageResult(), KW::CPlayDataManager::kSuccess);
}

TEST_F(SaveFlow, EmptyStorageScansNinetyNineEmptySlots) {
  CMemoryCardAccess* a = GetMemoryCardAccess(2);
  a->Start(2);
  int scanFrames = 0;
  for (int i = 0; i < 200 && a->state() != 8; ++i) {
    if (Step(a) == 6) ++scanFrames;
  }
  ASSERT_EQ(a->state(), 8);
  EXPECT_EQ(scanFrames, 31);  // the countdown of 30 runs out below 0
  for (int s = 0; s < kSaveSlots; ++s) EXPECT_EQ(GetMemoryCardData()->GetSlotStatus(s), kSaveSlotEmpty);
  EXPECT_EQ(FindLatestSave(), 0);
  // Loading from an empty slot is refused: the state stays 8.
  a->Select(4);
  EXPECT_EQ(a->state(), 8);
  EXPECT_EQ(CMemoryCardAccess::GetRequiredSize(), 851968u);
}

TEST_F(SaveFlow, SavesAndLoadsThroughTheStorage) {
  // The game's own blocks make files of 838872 bytes.
  EXPECT_EQ(gameImageSize_ + kSaveHeadSize, 838872u);
  CGameData& g = GetGameData();
  g.SetPlayTime(54321);
  g.SetDolm(777);
  CMemoryCardAccess* a = GetMemoryCardAccess(1);
  a->Start(1);
  ASSERT_TRUE(RunTo(a, 8));
  a->Select(0);
  ASSERT_TRUE(RunTo(a, 10));
  gExtra[0] = 0x5A;
  ASSERT_TRUE(SaveGame());
  a->Confirm();
  int delay = 0, working = 0;
  while (a->state() == 12) delay += Step(a) == 12;
  while (a->state() == 13) working += Step(a) == 13;
  EXPECT_EQ(delay, 15);
  EXPECT_GE(working, 121);  // the 120-frame minimum, then the result
  ASSERT_TRUE(RunTo(a, 17));
  const Bytes file = ReadFile(0);
  ASSERT_EQ(file.size(), kSaveHeadSize + GetSaveImageSize());
  EXPECT_EQ(base::LoadU32LE(&file[0]), 102u);
  EXPECT_EQ(base::LoadU32LE(&file[8]), 536u);
  EXPECT_EQ(base::LoadU32LE(&file[12]), GetSaveImageSize());
  EXPECT_EQ(base::LoadU32LE(&file[16 + 4]), 54321u);
  EXPECT_EQ(GetMemoryCardData()->GetSlotStatus(0), kSaveSlotValid);
  EXPECT_TRUE(fs::directory_iterator(dir_)->path().filename() == "KWSaveData0_00");

  // A new game, then the load brings the saved state back.
  gExtra[0] = 0;
  g.SetPlayTime(1);
  CMemoryCardAccess::GetRequiredSize();
  GetMemoryCardAccess(2)->Reset();
  const int flows = GameFlowStarts();
  ASSERT_EQ(Load(0), 16);
  EXPECT_EQ(GetSaveInfo()->playTime, 54321u);
  EXPECT_EQ(gExtra[0], 0);  // untouched until LoadGame
  LoadGame();
  EXPECT_EQ(gExtra[0], 0x5A);
  EXPECT_EQ(g.GetPlayTime(), 54321u);
  EXPECT_EQ(g.GetDolm(), 777);
  EXPECT_EQ(GameFlowStarts(), flows + 1);
  EXPECT_EQ(GetFadeColor(), 0xFF000000u);
}

TEST_F(SaveFlow, FailedWriteEndsFailedAndKeepsTheOldFile) {
  using namespace platform::steam;
  ASSERT_EQ(Save(3, 0x11), 16);
  const Bytes old = ReadFile(3);
  const struct {
    uint32_t fault;
    bool renamed;  // the new file is in place, but the write is not durable
  } cases[] = {{kFaultTempFile, false},   {kFaultFlush, false},    {kFaultRename, false},
               {kFaultFolderFlush, true}, {kFaultWriteCode, true}, {kFaultNoCallHandle, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    SetRemoteStorageFaults(c.fault);
    EXPECT_EQ(Save(3, 0x22), 15);
    SetRemoteStorageFaults(0);
    const Bytes now = ReadFile(3);
    if (!c.renamed) EXPECT_EQ(now, old);
    std::vector<uint8_t> image(GetSaveImageSize());
    SaveInfo info;
    uint32_t used = 0;
    EXPECT_TRUE(ParseSaveFile(now.data(), now.size(), &info, image.data(), image.size(), &used).ok());
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().extension(), "") << e.path();
    // The failure left the storage free for the next request.
    EXPECT_EQ(GetSaveStorageState(), 0);
    // Restoring the earlier bytes keeps the next case's starting point.
    if (c.renamed) PutFile(3, old);
  }
}

TEST_F(SaveFlow, WriteCompletingAsItsReceiverIsArmedStillEnds) {
  // The platform may deliver the completion the moment the worker arms its
  // receiver: the save still ends, with the platform's result.
  platform::steam::SetCallResultArmedHookForTest(SteamAPI_RunCallbacks);
  const uint8_t data[4] = {1, 2, 3, 4};
  StartSaveWrite(5, data, sizeof data);
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (GetSaveStorageState() != 0 && Clock::now() < until) Step();
  platform::steam::SetCallResultArmedHookForTest(nullptr);
  EXPECT_EQ(GetSaveStorageState(), 0);
  EXPECT_EQ(GetSaveStorageResult(), KW::CPlayDataManager::kSuccess);
  EXPECT_EQ(ReadFile(5), Bytes(data, data + 4));
}

TEST_F(SaveFlow, FailedSaveGameWritesNothing) {
  CMemoryCardAccess* a = GetMemoryCardAccess(1);
  a->Start(1);
  ASSERT_TRUE(RunTo(a, 8));
  a->Select(7);
  ASSERT_TRUE(RunTo(a, 10));
  gFailSave = true;
  EXPECT_FALSE(SaveGame());
  a->Confirm();
  ASSERT_TRUE(RunTo(a, 15));
  ASSERT_TRUE(RunTo(a, 17));
  EXPECT_FALSE(fs::exists(FilePath(7)));
  EXPECT_EQ(GetMemoryCardData()->GetSlotStatus(7), kSaveSlotEmpty);
}

// The state report is told after a whole save image was made and after a
// read one reached the blocks (the loaded state already in place), never
// for a save whose image failed.
std::vector<std::string> gReports;
void RecordState(bool loaded) {
  gReports.push_back(std::string(loaded ? "loaded" : "saved") + " " + std::to_string(GetGameData().GetPlayTime()) +
                     " " + std::to_string(gExtra[0]));
}

TEST_F(SaveFlow, StateIsReportedAfterEachSaveAndLoad) {
  gReports.clear();
  SetSaveStateReport(RecordState);
  CGameData& g = GetGameData();
  g.SetPlayTime(4242);
  ASSERT_EQ(Save(3, 0x21), 16);
  gFailSave = true;
  EXPECT_EQ(Save(4, 0x22), 15);
  gFailSave = false;
  g.SetPlayTime(7);
  gExtra[0] = 0;
  GetMemoryCardAccess(2)->Reset();
  ASSERT_EQ(Load(3), 16);
  LoadGame();
  SetSaveStateReport(nullptr);
  EXPECT_EQ(gReports, (std::vector<std::string>{"saved 4242 33", "loaded 4242 33"}));
}

TEST_F(SaveFlow, NoSpaceRefusesNewSlotsButNotOverwrites) {
  PutFile(2, GoodFile());
  SetFreeSpaceForTest(0);
  CMemoryCardAccess* a = GetMemoryCardAccess(1);
  a->Start(1);
  ASSERT_TRUE(RunTo(a, 8));
  EXPECT_FALSE(a->enoughSpace());
  a->Select(5);
  EXPECT_EQ(a->state(), 11);
  Step(a);
  EXPECT_EQ(a->state(), 8);
  a->Select(2);
  EXPECT_EQ(a->state(), 9);
}

TEST_F(SaveFlow, ScanMarksDamagedAndOldSlots) {
  tools::SaveFileFields old;
  old.version = 101;
  old.place = "Somewhere";
  PutFile(1, GoodFile(old));
  PutFile(4, Bytes(551, 0));  // a header read under 552 bytes
  tools::SaveFileFields shortInfo;
  shortInfo.infoSize = 24;
  shortInfo.place = "Cut";
  PutFile(6, GoodFile(shortInfo));
  CMemoryCardAccess* a = GetMemoryCardAccess(2);
  a->Start(2);
  ASSERT_TRUE(RunTo(a, 8));
  CMemoryCardData* d = GetMemoryCardData();
  EXPECT_EQ(d->GetSlotStatus(1), kSaveSlotValid);
  ASSERT_NE(d->GetSlot(1), nullptr);
  // The notice is kept as UTF-8: the bytes below are Python's (and iconv's)
  // decoding of its Shift-JIS form 8cc382a282cc82c5838d815b836882b5
  // 92bc82b582c482ad82be82b382a2, written out as UTF-8.
  const uint8_t notice[] = {0xe5, 0x8f, 0xa4, 0xe3, 0x81, 0x84, 0xe3, 0x81, 0xae, 0xe3, 0x81, 0xa7, 0xe3, 0x83, 0xad,
                            0xe3, 0x83, 0xbc, 0xe3, 0x83, 0x89, 0xe3, 0x81, 0x97, 0xe7, 0x9b, 0xb4, 0xe3, 0x81, 0x97,
                            0xe3, 0x81, 0xa6, 0xe3, 0x81, 0x8f, 0xe3, 0x81, 0xa0, 0xe3, 0x81, 0x95, 0xe3, 0x81, 0x84};
  EXPECT_EQ(std::string(d->GetSlot(1)->place), std::string(reinterpret_cast<const char*>(notice), sizeof notice));
  EXPECT_EQ(d->GetSlotStatus(4), kSaveSlotDamaged);
  EXPECT_EQ(d->GetSlot(4), nullptr);
  ASSERT_NE(d->GetSlot(6), nullptr);
  EXPECT_STREQ(d->GetSlot(6)->place, "");  // beyond the stated information size
  a->Select(4);
  EXPECT_EQ(a->state(), 8);
}

TEST_F(SaveFlow, CutFilesShowDamagedAndTheOthersLoad) {
  // Six saves of the game; then one is cut inside its image, one just
  // after its header (which a scan reading only headers takes whole), one
  // has a changed byte in its image's directory and one a changed byte in a
  // block's value (which only the check word shows). As at a fresh start,
  // the list is read again: the four show damaged and cannot be chosen, the
  // others load, and neither the scan nor the load writes a byte. A file
  // whose check word is 0 (as files were first written) loads unchecked.
  ASSERT_EQ(Save(2, 0x21), 16);
  ASSERT_EQ(Save(3, 0x31), 16);
  ASSERT_EQ(Save(4, 0x41), 16);
  ASSERT_EQ(Save(5, 0x51), 16);
  ASSERT_EQ(Save(6, 0x61), 16);
  ASSERT_EQ(Save(7, 0x71), 16);
  auto markerAt = [](const Bytes& file, uint8_t marker) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    const uint32_t used = base::LoadU32LE(file.data() + 12);
    if (!FindSaveBlock("TEST_EXTRA", &data, &size, file.data() + kSaveHeadSize, used) || !size || data[0] != marker)
      return size_t(0);
    return size_t(data - file.data());
  };
  Bytes value = ReadFile(6);
  const size_t valueAt = markerAt(value, 0x61);
  ASSERT_NE(valueAt, 0u);
  value[valueAt] = 0x62;
  PutFile(6, value);
  Bytes unchecked = ReadFile(7);
  ASSERT_NE(base::LoadU32LE(unchecked.data() + 4), 0u) << "a save states its check word";
  base::StoreU32LE(unchecked.data() + 4, 0);
  PutFile(7, unchecked);
  Bytes cut = ReadFile(3);
  cut.resize(kSaveHeadSize + 1000);
  PutFile(3, cut);
  Bytes header = ReadFile(4);
  header.resize(kSaveHeadSize);
  PutFile(4, header);
  Bytes changed = ReadFile(5);
  changed[kSaveHeadSize + 32] ^= 0x01;  // the image's directory offset
  PutFile(5, changed);
  auto folder = [this] {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& e : fs::directory_iterator(dir_)) {
      Bytes b;
      tools::ReadFileBytes(e.path().string(), &b);
      files.emplace_back(e.path().filename().string(), b);
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = folder();
  MarkSaveListStale();
  GetMemoryCardAccess(2)->Reset();
  CMemoryCardAccess* a = GetMemoryCardAccess(2);
  a->Start(2);
  ASSERT_TRUE(RunTo(a, 8));
  CMemoryCardData* d = GetMemoryCardData();
  EXPECT_EQ(d->GetSlotStatus(2), kSaveSlotValid);
  EXPECT_EQ(d->GetSlotStatus(7), kSaveSlotValid);
  for (int slot : {3, 4, 5, 6}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(d->GetSlotStatus(slot), kSaveSlotDamaged);
    EXPECT_EQ(d->GetSlot(slot), nullptr);
    a->Select(slot);
    EXPECT_EQ(a->state(), 8);
  }
  gExtra[0] = 0;
  ASSERT_EQ(Load(2), 16);
  LoadGame();
  EXPECT_EQ(gExtra[0], 0x21);
  ASSERT_EQ(Load(7), 16);
  LoadGame();
  EXPECT_EQ(gExtra[0], 0x71);
  EXPECT_EQ(folder(), before);
}

TEST_F(SaveFlow, HeaderReadsReachTheWorkerWatchingOrAsleep) {
  // Back-to-back reads find the worker still watching for the next one; a
  // pause lets it go to sleep, and the next read must wake it. Either way a
  // read ends with the file's bytes, or fails on a file under 552 bytes.
  PutFile(2, GoodFile());
  PutFile(5, Bytes(551, 0));
  const Bytes good = ReadFile(2);
  for (int round = 0; round < 40; ++round) {
    if (round % 2) platform::win32::Sleep(3);
    const int slot = round % 4 < 2 ? 2 : 5;
    uint8_t header[kSaveHeadSize] = {};
    StartSaveRead(0, slot, header, sizeof header);
    for (const auto until = Deadline(); GetSaveStorageState() != 0 && Clock::now() < until;) PollSaveStorage();
    ASSERT_EQ(GetSaveStorageState(), 0) << "round " << round;
    if (slot == 2) {
      EXPECT_EQ(GetSaveStorageResult(), KW::CPlayDataManager::kSuccess);
      EXPECT_EQ(GetSaveStorageBytesRead(), kSaveHeadSize);
      EXPECT_EQ(std::memcmp(header, good.data(), sizeof header), 0);
    } else {
      EXPECT_EQ(GetSaveStorageResult(), KW::CPlayDataManager::kFailure);
    }
  }
}

TEST_F(SaveFlow, DamagedFilesLoadNothing) {
  const Bytes good = GoodFile();
  tools::SaveFileFields f;
  f.image = Bytes(good.begin() + 552, good.end());
  // Files whose length or image layout is wrong show damaged in the list
  // (the slot cannot be chosen); the rest fail as they load.
  struct Case {
    const char* name;
    Bytes file;
    bool listedDamaged;
  };
  std::vector<Case> cases;
  auto with = [&](auto change) {
    tools::SaveFileFields c = f;
    change(c);
    return tools::WriteSaveFile(c);
  };
  cases.push_back({"information size", with([](tools::SaveFileFields& c) { c.infoSize = 535; }), false});
  cases.push_back({"image beyond the file", with([](tools::SaveFileFields& c) { c.imageSize = 900000; }), true});
  cases.push_back({"cut file", with([](tools::SaveFileFields& c) { c.cutTo = 600000; }), true});
  cases.push_back({"damaged image", with([](tools::SaveFileFields& c) { c.image[0] = 'X'; }), true});
  cases.push_back({"check word of other contents", with([](tools::SaveFileFields& c) { c.checkWord = 0x1234; }), true});
  cases.push_back({"packed beyond the buffer", with([](tools::SaveFileFields& c) {
                     c.image.resize(c.image.size() + 4096);
                     c.packed = true;
                   }),
                   false});
  cases.push_back({"above the bound", with([](tools::SaveFileFields& c) { c.image.resize(5 * 1048576); }), false});
  int slot = 10;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    gExtra[0] = 0x33;
    PutFile(slot, c.file);
    MarkSaveListStale();
    GetMemoryCardAccess(2)->Reset();
    EXPECT_EQ(Load(slot), c.listedDamaged ? 8 : 15);
    EXPECT_EQ(GetMemoryCardData()->GetSlotStatus(slot), c.listedDamaged ? kSaveSlotDamaged : kSaveSlotValid);
    LoadGame();
    EXPECT_EQ(gExtra[0], 0x33) << "nothing of a damaged file reaches the blocks";
    ++slot;
  }
}

TEST_F(SaveFlow, PackedImageLoadsLikePlain) {
  gExtra[0] = 0x44;
  tools::SaveFileFields f;
  f.image.assign(GetSaveImageSize(), 0);
  ASSERT_TRUE(WriteSaveImage(f.image.data(), f.image.size()));
  f.packed = true;
  PutFile(8, tools::WriteSaveFile(f));
  gExtra[0] = 0;
  ASSERT_EQ(Load(8), 16);
  LoadGame();
  EXPECT_EQ(gExtra[0], 0x44);
}

TEST_F(SaveFlow, LoadSkipLeavesBlocksForCarryOver) {
  gExtra[0] = 0x66;
  tools::SaveFileFields f;
  PutFile(9, GoodFile(f));
  gExtra[0] = 1;
  SetLoadSkip(true);
  ASSERT_EQ(Load(9), 16);
  const int flows = GameFlowStarts();
  LoadGame();
  EXPECT_EQ(gExtra[0], 1);
  EXPECT_FALSE(GetLoadSkip());
  EXPECT_EQ(GameFlowStarts(), flows);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("TEST_EXTRA", &data, &size, GetSaveImage(), GetSaveImageUsed()));
  EXPECT_EQ(data[0], 0x66);
}

TEST_F(SaveFlow, LatestSaveTiesToTheLowerSlot) {
  const int64_t stamps[] = {1000, 5000, 5000, 3000};
  const int slots[] = {2, 6, 4, 9};
  for (int i = 0; i < 4; ++i) {
    tools::SaveFileFields f;
    f.timeStamp = stamps[i];
    PutFile(slots[i], GoodFile(f));
  }
  CMemoryCardAccess* a = GetMemoryCardAccess(2);
  a->Start(2);
  ASSERT_TRUE(RunTo(a, 8));
  EXPECT_EQ(FindLatestSave(), 4);
}

TEST_F(SaveFlow, TextReferences) {
  const uint32_t place[2][2] = {{70000, 70595}, {330000, 331007}};
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {{"Harbor Town",
                "\x0B"
                "330010"},
               {"Old Road",
                "\x0B"
                "70100"},
               {"Anywhere", "Anywhere"},
               {"", ""}};
  for (const auto& c : cases) {
    char out[64];
    EncodeTextRef(c.text, out, sizeof out, place, 2);
    EXPECT_STREQ(out, c.stored) << c.text;
  }
  char cut[8];
  EncodeTextRef("A long place name", cut, sizeof cut, place, 2);
  EXPECT_STREQ(cut, "A long ");

  // Member 1's default name is stored as its reference; the record fills the
  // unused members with maximum HP and TP 1.
  GetGameData().PartyIn(1);
  SaveInfoSources sources;
  sources.textById = FakeText;
  sources.member = [](int32_t, SaveInfoMember* m) {
    m->level = 12;
    std::strcpy(m->name, "Bok");
    return true;
  };
  SetSaveInfoSources(sources);
  SaveInfo info;
  FillSaveInfo(&info);
  EXPECT_EQ(info.shownMembers, 1u);
  EXPECT_EQ(info.members[0].character, 1);
  EXPECT_EQ(info.members[0].level, 12);
  EXPECT_STREQ(info.members[0].name,
               "\x0B"
               "20000");
  EXPECT_EQ(info.members[1].maxHp, 1);
  EXPECT_EQ(info.members[3].maxTp, 1);
}

}  // namespace
