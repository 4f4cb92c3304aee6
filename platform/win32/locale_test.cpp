/*
 * Checks the name lookup by table and then the order in which the sources of the default language
 * are asked.
 */
#include "platform/win32/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LocaleTest, LocaleNamesGiveTheirLanguageIdentifiers) {
  const struct {
    const char* name;
    uint16_t id;
  } cases[] = {
      {"es_ES", 0x0C0A}, {"es_MX.UTF-8", 0x080A}, {"de_DE.UTF-8@euro", 0x0407},
      {"fr_FR", 0x040C}, {"ko_KR.UTF-8", 0x0412}, {"pt_BR", 0x0416},
      {"pt_PT", 0x0816}, {"es", 0x0C0A},          {"ru_ZZ", 0x0419},
      {"C", 0x0409},     {"POSIX", 0x0409},       {"", 0x0409},
      {"xx_YY", 0x0409},
  };
  // "ru_ZZ" has no region of its own and ends at the row for its language, while "xx_YY" matches
  // no language and gives 0x0409.
  for (const auto& c : cases) EXPECT_EQ(platform::win32::LangIdOfLocaleName(c.name), c.id) << c.name;
}

TEST(LocaleTest, LcAllWinsOverLangAndTheOverrideOverBoth) {
  // Both variables are set first and then removed one by one, so each step reveals the next source
  // in line.
  setenv("LC_ALL", "es_MX.UTF-8", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x080A);
  unsetenv("LC_ALL");
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
  unsetenv("LANG");
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  platform::win32::SetSystemDefaultLangIdOverride(0x040A);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x040A);
  // Zero must be restored, because the override is shared by the whole process.
  platform::win32::SetSystemDefaultLangIdOverride(0);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
}

}  // namespace
