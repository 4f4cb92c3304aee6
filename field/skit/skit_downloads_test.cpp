// Downloadable skits from the DLC scan of a scratch data folder: the items
// of kind "CHAT" written by the DLC writer become skit records.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_test_util.h"
#include "game/online/content/dlc.h"
#include "tools/dlc_writer.h"
#include "ui/text/string_dic.h"

namespace {

TEST(SkitDownloads, ChatItemsOfTheScan) {
  TaskSystemInit();
  SkitGuard g;
  engine::file::SimDevice sim;
  auto chat = [](const char* label, const char* unique) {
    return tools::WriteDLCInfo({{"FORMAT", "CHAT"},
                                {"CHT_LABEL", label},
                                {"CHT_NO", "40"},
                                {"CHT_SUB", "2"},
                                {"CHT_UNIQUEID", unique},
                                {"NAME_JPN", "J"},
                                {"NAME_ENG", "A downloaded skit"},
                                {"EXPL_JPN", "J"},
                                {"EXPL_ENG", "Its explanation"}});
  };
  sim.folder.WriteText("DLC/DLCINFO/a.txt", chat("DLC01", "900"));
  sim.folder.WriteText("DLC/DLCINFO/b.txt", chat("../up", "901"));   // not a usable label
  sim.folder.WriteText("DLC/DLCINFO/c.txt", chat("DLC03", "2000"));  // seen number out of range
  sim.folder.WriteText("DLC/DLCINFO/d.txt", "FORMAT=CONST\nNUMBER=1700\n");
  UpdateDLC(true);
  tools::SkitListDesc d;
  d.records = {SkitRecord("VC001", 1)};
  ASSERT_TRUE(g.Load(d));
  SetChatDLSource({});  // the scan's items
  EXPECT_TRUE(BootChatPlayer("DLUPDATE", 0));
  ASSERT_EQ(GetDownloadedChatCount(), 1);
  EXPECT_STREQ(GetDownloadedChat(0, nullptr), "DLC01");
  EXPECT_EQ(GetChatFlags("DLC01"), 0x100012u);
  EXPECT_EQ(GetChatOrder("DLC01"), 40);
  EXPECT_EQ(GetChatSeenNumber("DLC01"), 900);
  EXPECT_STREQ(GetChatTitleText("DLC01"), GetTextById(255900));
  EXPECT_STREQ(GetChatExplanationText("DLC01"), GetTextById(305900));
  EXPECT_FALSE(ChatExists("DLC03"));
  EXPECT_TRUE(BootChatPlayer("DLDELETE", 0));
  EXPECT_EQ(GetDownloadedChatCount(), 0);
  EXPECT_FALSE(ChatExists("DLC01"));
  // Leave no items to later tests.
  std::filesystem::remove_all(sim.folder.Path("/DLC"));
  UpdateDLC(true);
  EXPECT_EQ(game::online::DLCItemCount(), 0u);
}

}  // namespace
