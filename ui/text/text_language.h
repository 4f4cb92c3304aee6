// The text language of the game (0 Japanese, 1 English, 2 Portuguese,
// 3 French, 4 Italian, 5 German, 6 Spanish, 7 Latin-American Spanish,
// 8 Russian, 9 Korean, 10 traditional Chinese). The texture code picks its
// language variants by it.
#pragma once

// The current text language, 0..10; English until the text system sets it.
int GetTextLanguage();
int GetTextureLanguage();

namespace KW {
// Sets the language (values outside 0..10 are ignored).
void SetTextLanguage(int language);
}  // namespace KW
