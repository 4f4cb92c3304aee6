// The text language (0 JPN, 1 ENG, 2 BRA, 3 FRA, 4 ITA, 5 DEU, 6 ESP, 7 ESN,
// 8 RUS, 9 KOR, 10 ZHT), the audio language (0 Japanese voices, 1 English)
// and the display language of the start-up screens, all kept in the text
// dictionary. Before the dictionary exists the text language is detected
// afresh on each ask, and a setter creates an empty dictionary to hold it.
#pragma once

// The language the platform client or "language/current.txt" names.
int DetectLanguage();

int GetTextLanguage();
// Stores the language (no reload) and re-selects the string tables' column.
void SetTextLanguage(int language);
int GetTextureLanguage();
int GetAudioLanguage();
// 0 and 1 are stored; anything else stores 1.
void SetAudioLanguage(int value);
int GetDisplayLanguage();
void SetDisplayLanguage(int language);

namespace ui::text {
// The language index of a client language name ("koreana" 9), -1 for none.
int LanguageOfName(const char* name);
}  // namespace ui::text
