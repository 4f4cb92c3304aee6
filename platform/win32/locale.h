// The system's default language as a Windows language identifier, taken from
// the process locale (LC_ALL, else LANG: "es_MX.UTF-8" -> 0x080A). A name the
// table does not hold is matched by its language alone ("es" -> "es_ES",
// else the first row of that language); "C", "POSIX", unset and unknown names give 0x0409 (English,
// United States). A test may set the answer.
#pragma once
#include <cstdint>

uint16_t GetSystemDefaultLangID();

namespace platform::win32 {
// The identifier of a locale name ("de_DE", "de_DE.UTF-8@euro", "de").
uint16_t LangIdOfLocaleName(const char* name);
// Makes GetSystemDefaultLangID answer `id`; 0 goes back to the locale.
void SetSystemDefaultLangIdOverride(uint16_t id);
}  // namespace platform::win32
