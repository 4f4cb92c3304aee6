/*
 * Works out the starting language and passes the text, audio and display settings on to the string
 * dictionary. Getters cope with a missing dictionary, while setters install an empty one first.
 * DetectLanguage only returns a number; it takes effect when a caller sets it.
 */
#include "ui/text/text_language.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "platform/steam/steam_apps.h"
#include "platform/steam/steam_context.h"
#include "platform/win32/locale.h"
#include "ui/text/string_dic.h"
#include "ui/text/string_table.h"

namespace {

struct NamedLanguage {
  const char* name;
  int language;
};
// Compared in this order.
constexpr NamedLanguage kLanguageNames[] = {
    {"brazilian", 2}, {"german", 5},   {"english", 1}, {"spanish", 6}, {"spanish-neutral", 7}, {"french", 3},
    {"italian", 4},   {"japanese", 0}, {"koreana", 9}, {"russian", 8}, {"tchinese", 10},
};
constexpr int kEnglish = 1;
constexpr int kSpain = 6;
constexpr int kSpanishNeutral = 7;
constexpr uint32_t kShortestCurrentFile = 6;

std::string ClientLanguageName(bool* found) {
  *found = false;
  // Steam is asked first; the file is read only when there is no pipe or no apps interface.
  if (SteamAPI_GetHSteamPipe() != 0) {
    SteamContext* ctx = GetSteamContext();
    SteamContextInit(ctx);
    if (ctx->apps) {
      const char* name = ctx->apps->GetCurrentGameLanguage();
      *found = true;
      return name ? name : "";
    }
  }
  uint32_t size = 0;
  void* file = LoadFile("language/current.txt", &size, false, false);
  if (!file) return {};
  std::string name;
  // A shorter file counts as not found, which leads to English.
  if (size >= kShortestCurrentFile) {
    const char* text = static_cast<const char*>(file);
    uint32_t n = 0;
    while (n < size && !std::isspace(static_cast<unsigned char>(text[n]))) ++n;
    // The name ends at the first white space or the file's end, so "french" followed by a line
    // break still matches.
    name.assign(text, n);
    *found = true;
  }
  MemFree(file);
  return name;
}

CStringDic& DictionaryForSetting() {
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  return *GetStringDic();
}

}  // namespace

int ui::text::LanguageOfName(const char* name) {
  if (!name) return -1;
  for (const NamedLanguage& n : kLanguageNames)
    if (std::strcmp(n.name, name) == 0) return n.language;
  return -1;
}

int DetectLanguage() {
  bool found = false;
  std::string name = ClientLanguageName(&found);
  if (!found) return kEnglish;
  int language = ui::text::LanguageOfName(name.c_str());
  if (language < 0) return kEnglish;
  // Only Spanish also depends on the system: 0x040A or 0x0C0A keeps 6, while another id such as
  // 0x080A gives 7.
  if (language == kSpain) {
    uint16_t id = GetSystemDefaultLangID();
    return id == 0x040A || id == 0x0C0A ? kSpain : kSpanishNeutral;
  }
  return language;
}

int GetTextLanguage() {
  if (CStringDic* dic = GetStringDic()) return dic->GetTextLanguage();
  // A temporary dictionary supplies the default value without installing anything.
  return CStringDic().GetTextLanguage();
}

void SetTextLanguage(int language) {
  // Stored before the tables switch; a table bound later reads this value in Bind.
  DictionaryForSetting().SetTextLanguage(language);
  SelectStringTableLanguage(language);
}

int GetTextureLanguage() { return GetTextLanguage(); }

int GetAudioLanguage() {
  if (CStringDic* dic = GetStringDic()) return dic->GetAudioLanguage();
  return 0;
}

void SetAudioLanguage(int value) { DictionaryForSetting().SetAudioLanguage(value); }

int GetDisplayLanguage() {
  if (CStringDic* dic = GetStringDic()) return dic->GetDisplayLanguage();
  return CStringDic().GetDisplayLanguage();
}

void SetDisplayLanguage(int language) { DictionaryForSetting().SetDisplayLanguage(language); }
