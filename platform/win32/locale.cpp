/*
 * Turns a locale name into a language identifier by trying the exact name, then the language's
 * home country, then its first row, with English as the last resort. The override is asked before
 * the environment.
 */
#include "platform/win32/locale.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct LocaleRow {
  const char* name;
  uint16_t id;
};

// Sorted by name.
constexpr LocaleRow kRows[] = {
#include "platform/win32/langid_table.inc"
};

constexpr uint16_t kEnglishUS = 0x0409;

std::atomic<uint16_t> gOverride{0};

}  // namespace

uint16_t platform::win32::LangIdOfLocaleName(const char* name) {
  if (!name) return kEnglishUS;
  // Cuts at the first '.' or '@': "de_DE.UTF-8@euro" becomes "de_DE".
  std::string base(name, std::strcspn(name, ".@"));
  if (base.empty()) return kEnglishUS;
  for (const LocaleRow& r : kRows)
    if (base == r.name) return r.id;
  // The language alone ("es", or an unknown region such as "es_ZZ"): its
  // home country ("es_ES") when the table has it, else its first row.
  std::string language = base.substr(0, base.find('_')) + "_";
  std::string home = language;
  // Stops before the '_' and appends the capitals: "es_" becomes "es_ES".
  for (size_t i = 0; i + 1 < language.size(); ++i) home += char(std::toupper(static_cast<unsigned char>(language[i])));
  for (const LocaleRow& r : kRows)
    if (home == r.name) return r.id;
  // Takes the first match, so the table's order decides. The '_' in the prefix keeps a short code
  // from matching a longer one.
  for (const LocaleRow& r : kRows)
    if (std::strncmp(r.name, language.c_str(), language.size()) == 0) return r.id;
  return kEnglishUS;
}

void platform::win32::SetSystemDefaultLangIdOverride(uint16_t id) { gOverride.store(id, std::memory_order_relaxed); }

uint16_t GetSystemDefaultLangID() {
  if (uint16_t id = gOverride.load(std::memory_order_relaxed)) return id;
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing is passed over like an unset one.
    if (value && *value) return platform::win32::LangIdOfLocaleName(value);
  }
  return kEnglishUS;
}
