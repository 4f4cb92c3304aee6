// Name tags by exact word (the display name, or the second name for the
// "_P" forms) and the settings the prompts read.
#include "menu/framework/menu_if.h"

#include <gtest/gtest.h>

#include "game/state/config_data.h"
#include "game/state/pc_status.h"

namespace {

TEST(MenuIF, NameTagsGiveTheirCharactersNames) {
  // GetPCStatus hands out shared state, so the nine names are cleared before the case and again at
  // its end, keeping other tests' names out of this one and these out of theirs.
  for (int32_t k = 1; k <= 9; ++k) GetPCStatus(k)->ClearEnteredName();
  GetPCStatus(1)->SetEnteredName("Kay");
  GetPCStatus(4)->SetEnteredName("Zed");
  const struct {
    const char* tag;
    bool found;
    const char* name;
  } cases[] = {{"BOK", true, "Kay"}, {"ZEF", true, "Zed"}, {"ZEF_P", true, "Zed"}, {"BOK_P", true, "Kay"},
               {"bok", false, ""},   {"BOK_", false, ""},  {"BOKX", false, ""},    {"", false, ""}};
  for (const auto& c : cases) {
    // Starting from "stale" proves that a failed lookup writes an empty string instead of leaving
    // the buffer alone.
    char out[256] = "stale";
    EXPECT_EQ(MenuIF::ResolveNameTag(out, sizeof out, c.tag), c.found) << c.tag;
    EXPECT_STREQ(out, c.name) << c.tag;
  }
  // Three bytes hold two characters and the terminator, so "Kay" comes back as "Ka" and the call
  // still reports success.
  char small[3];
  EXPECT_TRUE(MenuIF::ResolveNameTag(small, sizeof small, "BOK"));
  EXPECT_STREQ(small, "Ka");
  for (int32_t k = 1; k <= 9; ++k) GetPCStatus(k)->ClearEnteredName();
}

TEST(MenuIF, SettingsReadThroughTheFacade) {
  CConfigData* config = CConfigData::Get();
  config->ResetKeyAssign();
  config->SetButtonType(true);
  EXPECT_EQ(MenuIF::GetConfigButtonType(), 1);
  config->SetButtonType(false);
  EXPECT_EQ(MenuIF::GetConfigButtonType(), 0);
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(2, 5), config->GetKeyAssign(2, 5));
  EXPECT_NE(MenuIF::GetConfigKeyAssign(0, 0), 0u);
  // Indexes 4 and 8 must read as 0, unlike the assigned key at (0, 0).
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(4, 0), 0u);
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, 8), 0u);
}

}  // namespace
