// Downloadable content: info texts parsed (escapes, refusals), the scan of
// "sim:\DLC", the grants, costume packs, the bridge paths with traversal
// refused, and the check of a loaded game's downloaded items.
#include "game/online/content/dlc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "game/save/flow/save_flow.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "tools/save_file_writer.h"
#include "tools/save_image_writer.h"

namespace {

using namespace game::online;

// Gives hand-written info texts to the parser directly and, in the fixture's tests, to the scan of
// a simulated device, then checks what the grants, the bridge list and the loaded-image check make
// of the items. The parser tests need no set-up, while the fixture's tests work on global state:
// the item list, the hooks, the save block registry and the game data. A text written with Info
// counts only after the next UpdateDLC(true), which scans on the calling thread, so each test
// writes, scans and then applies or checks.
base::Result<DLCItem> Parse(const std::string& text) { return ParseDLCInfo(text.data(), text.size()); }

TEST(DLCInfo, ParsesPairsAndRefusesMalformedTexts) {
  // The literal's `\\n` reaches the parser as a backslash and an n and must come out as a line
  // break, while the unknown escape `\\x` keeps both characters. A CR LF ending, an empty line and
  // a repeated key must not refuse the text.
  auto item = Parse("FORMAT=CHAT\r\n\nEXPL_ENG=one\\ntwo\\x\nFORMAT=MODEL\n");
  ASSERT_TRUE(item.ok());
  EXPECT_STREQ(item->Find("FORMAT"), "CHAT");  // the first row of a key
  EXPECT_STREQ(item->Find("EXPL_ENG"), "one\ntwo\\x");
  EXPECT_EQ(item->Find("NAME_ENG"), nullptr);
  EXPECT_FALSE(Parse("FORMAT=CONST\nNUMBER\n").ok());
  EXPECT_FALSE(Parse("A=B=C\n").ok());
  EXPECT_FALSE(Parse(std::string(16384, 'a')).ok());
  // "A=" and 16381 letters make 16383 bytes, the longest text still below kDLCInfoMax.
  EXPECT_TRUE(Parse("A=" + std::string(16381, 'a')).ok());
}

TEST(DLCInfo, FilePathsStayInTheirFolder) {
  char path[300];
  ASSERT_TRUE(MakeDLCDataPath("costume01.bin", path, sizeof path));
  EXPECT_STREQ(path, "sim:\\DLC/DLCDATA/costume01.dat");
  // Without a dot there is no extension to replace, so no ".dat" is added.
  ASSERT_TRUE(MakeDLCDataPath("noext", path, sizeof path));
  EXPECT_STREQ(path, "sim:\\DLC/DLCDATA/noext");
  for (const char* bad : {"../x.bin", "a/b.bin", "a\\b.bin", "..", "/abs.bin", "C:x.bin", ""})
    EXPECT_FALSE(MakeDLCDataPath(bad, path, sizeof path)) << bad;
}

TEST(DLCInfo, CostumePackSkipsFromTheFirstGap) {
  // CHR_1 is missing, so the parts end after CHR_0 and CHR_2 is not reached. Attachment 1 has a
  // bone but no gadget and still counts.
  auto item = Parse("CHR_NAME=BOK_X\nCHR_0=a\nCHR_2=c\nCHR_KK_BONE0=5\nCHR_KK_GDT0=g\nCHR_KK_BONE1=6\n");
  ASSERT_TRUE(item.ok());
  const DLCCharaPack pack = BuildCharaPack(*item);
  EXPECT_EQ(pack.parts.size(), 1u);
  ASSERT_EQ(pack.attachments.size(), 2u);
  EXPECT_EQ(pack.attachments[0].gadget, "g");
  EXPECT_EQ(pack.attachments[1].bone, 6);
}

// Plays the item table: only these three ids have a row, so the 99999 used below names no item.
bool Columns(int32_t id, game::state::ItemColumns* out) {
  if (id != 1700 && id != 1750 && id != 1760) return false;
  out->kind = 11;
  out->category = 1;
  out->collectable = 1;
  return true;
}

class DLCScan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TaskSystemInit(); }
  void SetUp() override {
    game::state::SetItemColumnsSource(Columns);
    ResetSaveBlockRegistry();
    GameDataReset();
  }
  void TearDown() override {
    game::state::SetItemColumnsSource(nullptr);
    UpdateDLC(true);  // with the device gone: an empty list
  }
  void Info(const std::string& name, const std::string& text) { sim_.folder.WriteText("DLC/DLCINFO/" + name, text); }
  engine::file::SimDevice sim_;
};

TEST_F(DLCScan, GrantsOnceAndBridgesCostumeFiles) {
  Info("a.txt", "FORMAT=CONST\nNUMBER=1700\n");
  Info("b.txt", "FORMAT=MODEL\nITEM_ID=1760\nFILE=costume.bin\nCHR_NAME=ABCDEFGHIJKLMNOPQRSTU\n");
  Info("c.txt", "FORMAT=MODEL\nFILE=../../escape.bin\n");
  Info("d.txt", "FORMAT=CONST\nNUMBER=99999\n");
  Info("e.txt", "no pair here\n");
  sim_.folder.WriteText("DLC/DLCINFO/big.txt", std::string(16384, 'a'));
  UpdateDLC(true);
  // The listed four are a to d: e.txt has no pair and big.txt reaches the size limit. An unknown
  // number or an escaping file value does not keep an item off the list.
  EXPECT_EQ(DLCItemCount(), 4u);
  // Static, because a lambda that captures would not convert to the hook's plain function pointer.
  static std::string packName;
  DLCHooks hooks;
  hooks.applyTitle = [](int32_t, int32_t, const char*, const char*, const char*, const char*, const char* pack) {
    if (*pack) packName = pack;
  };
  SetDLCHooks(hooks);
  CGameData& g = GetGameData();
  ApplyDLCItems();
  EXPECT_EQ(g.GetItemCount(1700), 1);
  EXPECT_EQ(g.GetItemCount(1760), 1);
  EXPECT_EQ(packName, "ABCDEFGHIJKLMNO");  // the 16-byte field
  // With the count back at zero, a second grant would show as 1 again.
  g.SetItemCount(1700, 0);
  ApplyDLCItems();
  EXPECT_EQ(g.GetItemCount(1700), 0) << "granted once";
  // One bridge: the costume; the escaping value is refused.
  ASSERT_EQ(DLCBridges().size(), 1u);
  char path[300] = {};
  EXPECT_TRUE(DLCBridge(path, sizeof path, 0, 0));
  EXPECT_STREQ(path, "sim:\\DLC/DLCDATA/costume.dat");
  EXPECT_FALSE(DLCBridge(path, sizeof path, 0, 1));
  SetDLCHooks({});
}

TEST_F(DLCScan, LoadedGameNeedsItsDownloadedItems) {
  // A saved game holding the downloaded items 1750 and 1760.
  CGameData& g = GetGameData();
  g.SetItemDelivered(1750, true);
  g.SetItemDelivered(1760, true);
  tools::SaveFileFields f;
  // The block is the raw bytes of the live record, so the delivered marks set above travel into
  // the image.
  f.image = tools::WriteSaveImage({{"PARTY_DATA",
                                    tools::Bytes(reinterpret_cast<const uint8_t*>(&g.data),
                                                 reinterpret_cast<const uint8_t*>(&g.data) + sizeof g.data),
                                    128}});
  SaveSystemInit();
  ASSERT_TRUE(GetMemoryCardData()->ApplyLoadedFile(tools::WriteSaveFile(f)).ok());
  UpdateDLC(true);
  EXPECT_FALSE(AreSaveDLCItemsInstalled()) << "1760 is not installed";
  Info("z.txt", "FORMAT=CONST\nNUMBER=1760\n");
  UpdateDLC(true);
  EXPECT_TRUE(AreSaveDLCItemsInstalled()) << "1750 needs no grant";
  SaveSystemTerm();
}

}  // namespace
