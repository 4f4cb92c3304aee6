#include "menu/book/book_data.h"

namespace {
ConfigVideoPage gVideoPage;
}

void CreateFameData() {}
void CreateWorldData() {}
void CreateSynopsisData() {}
void CreateBattleBookData() {}
void DestroyFameData() {}
void DestroyWorldData() {}
void DestroySynopsisData() {}
void DestroyBattleBookData() {}
void SoundTheaterInit() {}
void SoundTheaterTerm() {}

ConfigVideoPage* GetConfigVideoPage() { return &gVideoPage; }

int32_t ConfigVideoTakeChanged(ConfigVideoPage* page) { return page ? page->changed.exchange(0) : 0; }
