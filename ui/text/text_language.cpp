#include "ui/text/text_language.h"

#include <atomic>

namespace {
std::atomic<int> gTextLanguage{1};
}  // namespace

int GetTextLanguage() { return gTextLanguage.load(std::memory_order_relaxed); }
int GetTextureLanguage() { return GetTextLanguage(); }

void KW::SetTextLanguage(int language) {
  if (language >= 0 && language <= 10) gTextLanguage.store(language, std::memory_order_relaxed);
}
