/*
 * Runs the poker mini-game from start to end: it loads the files, builds the game, drives it
 * through tasks and tears everything down again. StartPoker begins a fade and the file reads, then
 * creates the tasks, with the work task asleep. The load task polls the reads, building the
 * textures first and the game after them. Once it is gone and the screen is black, the startup
 * task captures the field view and wakes the work task. All of them share gSession, and EndPoker
 * is the common way out, for failures as well.
 */
#include "minigame/poker/poker_session.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/screen_fade.h"
#include "field/object/field_view_state.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "minigame/layout/heap_tree.h"
#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_game.h"
#include "sound/game/script_se.h"

namespace {

struct PokerTextureEntry {
  std::string name;
  CSysTexObj texture;
};

// Everything the tasks and accessors share. A zero handle or null pointer means the part does not
// exist at the moment, which lets PokerUnload run at any stage of loading.
struct Session {
  MGUtility::HeapTree* tree = nullptr;  // made on the first start and kept
  TaskHandle work = 0, draw = 0, startup = 0, load = 0;
  uint64_t pack = 0, header = 0, data = 0;
  CSysTexDic* dictionary = nullptr;
  // The entries are held by pointer so that a texture address given out by FindPokerTexture stays
  // good while the vector grows.
  std::vector<std::unique_ptr<PokerTextureEntry>> textures;
  MG2::PokerGame* game = nullptr;
  // Set when loading begins, not when it ends, so IsPokerRunning also tests the game pointer.
  // Clearing it makes the work task end the mini-game.
  bool loaded = false;
  MG2::DeckManager* decks = nullptr;
  MG2::Hand* hand = nullptr;
  PokerMatch match;
  FieldViewState view;
};
Session gSession;

// The lambdas capture nothing, so they convert to plain function pointers. The view they save and
// restore is the one in gSession.
const PokerServices kLiveServices{StartFadeOut,
                                  StartFadeIn,
                                  GetFadeAlpha,
                                  ScenarioSuspend,
                                  [] { FieldViewState::Capture(&gSession.view); },
                                  [] { FieldViewState::Restore(&gSession.view); },
                                  [] { return IsFading(); },
                                  [](const char* label) { PlaySe2DOneShot(label, 100.0f, 0.0f, 0); }};
const PokerServices* gServices = &kLiveServices;

// The flags that refuse a start, in the order they are tested.
constexpr int kRefusingFlags[] = {kFlagMiniGame,      kFlagBattle, kFlagNoAutoResume,
                                  kFlagSaveInfoBusy,  17,          kFlagMapLoading,
                                  kFlagSkit,          kFlagLadder, 14,
                                  kFlagReturnToTitle, 15,          kFlagPaused,
                                  kFlagBootLogos,     20};
constexpr uint32_t kFadeBlack = 0xFF000000u;
constexpr float kFadeSeconds = 0.5f;

void ReleaseFile(uint64_t* handle) {
  if (!FileHandleIsValid(handle)) {
    *handle = 0;
    return;
  }
  // A read still in progress is cancelled before its handle is given up. The load task tells its
  // stages apart by the header handle being invalid after this call.
  if (FileHandleIsBusy(handle)) FileHandleCancel(handle);
  FileHandleRelease(handle, false);
}

// Ends the mini-game because of a file it could not use, saying why.
void Fail(const base::Error& why) {
  DebugPrintf("poker: %s; the mini-game ends\n", why.ToString().c_str());
  EndPoker();
}

void PokerBeginLoad(MGUtility::HeapTree* tree) {
  Session& s = gSession;
  if (IsPokerRunning() || tree == nullptr) return;
  if (FileHandle(&s.pack, kPokerPackPath)) {
    // The pack handle carries the tree along as user data, and PokerBuildGame takes it from there
    // when it allocates the game node.
    FileHandleSetUserData(&s.pack, reinterpret_cast<uintptr_t>(tree));
    FileHandleLoadDecompress(&s.pack, false);
  }
  s.dictionary = new CSysTexDic();
  s.dictionary->NameSources(kPokerTextureHeaderPath, kPokerTextureDataPath);
  if (FileHandle(&s.header, kPokerTextureHeaderPath)) FileHandleLoad(&s.header, false);
  if (FileHandle(&s.data, kPokerTextureDataPath)) FileHandleLoad(&s.data, false);
  // Without a slot for one of the pair neither is waited for: the build
  // then finds no dictionary and ends the mini-game.
  if (!FileHandleIsValid(&s.header) || !FileHandleIsValid(&s.data)) {
    ReleaseFile(&s.header);
    ReleaseFile(&s.data);
  }
  TaskCreate(&s.load, 1, PokerLoadTask, 128, nullptr, "TaskLoadPoker");
  SetMiniGameResult(0);
  // The match settings are cleared on every start, so parameters 7 to 9 have to be set after
  // StartPoker; values set earlier are lost here.
  s.match = PokerMatch{};
  s.loaded = true;
}

// The texture table: the dictionary's 2D textures under their upper-case
// names, then "U_COMALLINFO03" of the shared dictionary.
base::Status PokerBuildTextures() {
  Session& s = gSession;
  for (uint64_t* h : {&s.header, &s.data})
    if (!FileHandleHasData(h)) return base::Error::At("cannot be read", 0, FileHandleGetName(h));
  if (!s.dictionary->Build(FileHandleGetData(&s.header), FileHandleGetSize(&s.header, false),
                           FileHandleGetData(&s.data), FileHandleGetSize(&s.data, false)))
    return base::Error::At("texture dictionary refused", 0, kPokerTextureHeaderPath);
  const TextureBlock* block = s.dictionary->GetBlock();
  const uint32_t n = block != nullptr ? block->count2D : 0;
  // The loop makes one pass more than there are textures, and that last pass adds the shared
  // entry. Three dictionary textures give four entries, and an empty dictionary still gives one.
  for (uint32_t i = 0; i <= n; ++i) {
    auto entry = std::make_unique<PokerTextureEntry>();
    if (i < n) {
      const char* name = block->GetName(i);
      // A missing name becomes an empty string. The cast to uint8_t matters because toupper is
      // undefined for negative char values.
      for (const char* p = name ? name : ""; *p; ++p) entry->name += char(std::toupper(uint8_t(*p)));
      entry->texture.Init(entry->name.c_str(), s.dictionary);
    } else {
      entry->name = "U_COMALLINFO03";
      entry->texture.Init(entry->name.c_str(), nullptr);
    }
    s.textures.push_back(std::move(entry));
  }
  return {};
}

// The layout from the pack's entry 0, the game object with its deck and
// hand, and the party leader's luck.
base::Status PokerBuildGame() {
  Session& s = gSession;
  if (s.dictionary == nullptr || !s.dictionary->IsLoaded())
    return base::Error::At("no texture dictionary", 0, kPokerTextureHeaderPath);
  if (!FileHandleHasData(&s.pack)) return base::Error::At("cannot be read", 0, kPokerPackPath);
  base::Result<PokerPackLayout> layout = ReadPokerPack(FileHandleGetData(&s.pack), FileHandleGetSize(&s.pack, true));
  if (!layout) return layout.error();
  // The layout is read straight from the pack's data, which the load task releases as soon as this
  // function returns.
  if (base::Status built = MG2::PokerBuildLayout(layout->data, layout->size); !built)
    return base::Error(built.error()).In(std::string(kPokerPackPath) + " entry 0");
  auto* tree = reinterpret_cast<MGUtility::HeapTree*>(FileHandleGetUserData(&s.pack));
  MGUtility::HeapTreeNode* node = tree ? tree->Alloc(sizeof(MG2::PokerGame), nullptr) : nullptr;
  if (node == nullptr) return base::Error::At("no room for the game object", 0, kPokerPackPath);
  node->name = "poker";
  node->update = MG2::PokerGameUpdate;
  node->draw = MG2::PokerGameDraw;
  node->release = MG2::PokerGameRelease;
  // The allocation is sized for a whole PokerGame and its node sits at the start, which is what
  // makes this cast work. No constructor runs, so the starting values are assigned one by one.
  auto* game = reinterpret_cast<MG2::PokerGame*>(node);
  game->state = -1;
  game->previousState = -1;
  game->stateTimer = 0.0f;
  // From here IsPokerRunning is true, since the loaded flag was set when loading began. The game
  // is not updated yet, because the work task still sleeps.
  s.game = game;
  // The deck manager comes first, then the deck it creates, then the hand, which needs both.
  // PokerUnload deletes the hand before the manager for the same reason.
  s.decks = new MG2::DeckManager(tree);
  game->deck = s.decks->Create(node);
  s.hand = new MG2::Hand(tree, s.decks, game->deck);
  game->hand = nullptr;
  MG2::PokerBindUiTextures();
  int32_t leader = GetGameData().GetPartyTop();
  if (leader >= 10) leader = 1;
  const CPCStatus* status = GetPCStatus(leader);
  game->leader = leader;
  // Without a status record the luck is 0, the value for which DrawAttemptCount returns no
  // attempts.
  game->luck = status != nullptr ? status->GetParam7() : 0;
  game->bet = game->lastBet = 0;
  game->betDigitCursor = game->yesNoCursor = 0;
  game->doubleUpCount = 0;
  game->doubleUpWon = 0;
  game->helpPage = 0;
  game->drawCount = 0;
  game->drawLimit = -1;
  game->requestedState = 0;
  DebugPrintf("poker: game built, leader %d luck %d, %d textures\n", int(leader), int(game->luck),
              GetPokerTextureCount());
  return {};
}

}  // namespace

base::Result<PokerPackLayout> ReadPokerPack(void* pack, uint32_t size) {
  FPS4Reader reader;
  reader.Init(pack, size, nullptr, 0, nullptr, 0, true);
  if (!reader.valid) {
    // The reader only says that it refused the pack, so the header check is run to find the
    // reason. If that finds nothing wrong, a general error is returned.
    base::Status why = FPS4CheckHeader(pack, size);
    return why.ok() ? base::Error::At("not an FPS4 pack", 0, kPokerPackPath) : why.error().In(kPokerPackPath);
  }
  PokerPackLayout layout;
  layout.data = reader.GetEntryData(0);
  if (layout.data == nullptr)
    return base::Error::At("entry 0 (the layout) missing or outside the pack", 0, kPokerPackPath);
  const uint32_t stored = reader.GetEntrySize(0), fileSize = reader.GetEntryFileSize(0);
  // The file size is used when it is set and smaller than the stored size: 2048 stored with a file
  // size of 2036 gives 2036. A file size of 0, or one not below the stored size, gives the stored
  // size.
  layout.size = fileSize != 0 && fileSize < stored ? fileSize : stored;
  return layout;
}

namespace {

// Can run after a full game or halfway through loading, since each part is checked or may be null.
// The order matters: the game node goes back while its tree still exists, and the textures are
// released before the dictionary they were initialised from.
void PokerUnload() {
  Session& s = gSession;
  if (s.game != nullptr && s.tree != nullptr) s.tree->Free(&s.game->node);
  s.game = nullptr;
  s.loaded = false;
  ReleaseFile(&s.pack);
  ReleaseFile(&s.header);
  ReleaseFile(&s.data);
  if (TaskIsAlive(&s.load)) TaskKill(&s.load);
  s.load = 0;
  for (std::unique_ptr<PokerTextureEntry>& e : s.textures) e->texture.Release();
  s.textures.clear();
  if (s.dictionary != nullptr) {
    s.dictionary->Release();
    delete s.dictionary;
    s.dictionary = nullptr;
  }
  MG2::PokerReleaseLayout();
  delete s.hand;
  s.hand = nullptr;
  delete s.decks;
  s.decks = nullptr;
}

}  // namespace

// Overwrites handles and pointers without releasing what they refer to, so it belongs where no
// poker session is live.
void PokerSessionInit() {
  Session& s = gSession;
  s.work = s.draw = s.startup = 0;
  FieldViewState::Init(&s.view);
  s.pack = s.header = s.data = 0;
  s.load = 0;
  s.dictionary = nullptr;
  s.textures.clear();
  s.game = nullptr;
  s.loaded = false;
  s.match = PokerMatch{};
}

void StartPoker() {
  // The mini-game flag is among those tested and is set further down, so a second start during a
  // session is refused before it touches anything.
  for (int flag : kRefusingFlags)
    if (GetSystemFlag(flag)) return;
  Session& s = gSession;
  gServices->startFadeOut(kFadeSeconds, kFadeBlack);
  if (s.tree == nullptr) s.tree = new MGUtility::HeapTree();
  s.tree->CreatePools(3);
  s.tree->AddPool(160, 640);
  s.tree->AddPool(320, 320);
  s.tree->AddPool(640, 160);
  PokerBeginLoad(s.tree);
  TaskCreate(&s.work, 1, PokerWorkTask, 128, nullptr, "TaskWorkMG2 (Poker)");
  TaskCreate(&s.draw, 6, PokerDrawTask, 128, nullptr, "TaskDrawMG2 (Poker)");
  TaskCreate(&s.startup, 1, PokerStartupTask, 128, nullptr, "TaskStartupMG2 (Poker)");
  // The work task has to sleep while files load. It ends the mini-game whenever no game is
  // running, so one early run would cancel the start.
  TaskSetActive(&s.work, 0);
  AddSystemFlagListener(EndPoker);
  SetSystemFlag(kFlagMiniGame, 1);
  SetSystemFlag(kFlagControlLock, 1);
  DebugPrintf("poker: started, coins %d\n", int(GetMiniGameValue(kMiniGameCoins)));
}

void EndPoker() {
  Session& s = gSession;
  // A live work task marks a session in progress. The tasks are killed just below, so a repeated
  // call returns here without restoring the coins or the field twice.
  if (!TaskIsAlive(&s.work)) return;
  TaskKill(&s.startup);
  TaskKill(&s.work);
  TaskKill(&s.draw);
  s.startup = s.work = s.draw = 0;
  // In a match the coins go back to the amount saved when parameter 7 was set, so wins and losses
  // during it do not last.
  if (s.match.flag) SetMiniGameValue(kMiniGameCoins, s.match.savedCoins);
  PokerUnload();
  // The tree goes after PokerUnload, which still needs it to free the game node.
  if (s.tree != nullptr) {
    s.tree->DestroyPools();
    delete s.tree;
    s.tree = nullptr;
  }
  SetSystemFlag(kFlagMiniGame, 0);
  SetSystemFlag(kFlagControlLock, 0);
  gServices->restoreField();
  gServices->startFadeIn(kFadeSeconds);
  gServices->scenarioSuspend(11, 0);
  DebugPrintf("poker: ended, coins %d, result %d\n", int(GetMiniGameValue(kMiniGameCoins)), int(GetMiniGameResult()));
}

bool IsPokerRunning() { return gSession.game != nullptr && gSession.loaded; }
bool IsPokerLoading() { return TaskIsAlive(&gSession.load); }
int32_t GetPokerState() { return IsPokerRunning() ? gSession.game->state : -1; }
// Asks for the end without tearing anything down on the spot. The work task checks after its
// update, so game code may call this while its own node is being updated.
void PokerClearLoaded() { gSession.loaded = false; }
MG2::PokerGame* GetPokerGame() { return gSession.game; }
MG2::DeckManager* GetPokerDeckManager() { return gSession.decks; }
MG2::Hand* GetPokerHand() { return gSession.hand; }
PokerMatch& GetPokerMatch() { return gSession.match; }

// 1 state, 2 judged category, 3 yes/no cursor, 4 bet digit cursor, 5 card
// cursor, 6 bet or payout, 7 match flag (set: and the coins it restores),
// 8 hand limit, 9 coin target, 10 draw count, 11 saved coins.
int32_t PokerGetParam(int32_t index) {
  const Session& s = gSession;
  const bool running = IsPokerRunning();
  const MG2::PokerGame* g = s.game;
  // Parameters 1, 2, 3 and 10 need a running game, while 4, 5 and 6 answer as long as the game
  // object exists, even after the loaded flag is cleared. Without a running game the draw count
  // reads 1, not 0.
  switch (index) {
    case 1: return running ? g->state : -1;
    case 2: return running ? g->category : -1;
    case 3: return running ? g->yesNoCursor : 0;
    case 4: return g ? g->betDigitCursor : 0;
    case 5: return g ? g->cardCursor : 0;
    case 6: return g ? g->bet : 0;
    case 7: return s.match.flag;
    case 8: return s.match.handLimit;
    case 9: return s.match.coinTarget;
    case 10: return running ? g->drawCount : 1;
    case 11: return s.match.savedCoins;
    default: return 0;
  }
}

void PokerSetParam(int32_t index, int32_t value) {
  Session& s = gSession;
  switch (index) {
    case 7:
      s.match.flag = value != 0;
      // The coins are saved at this moment, whatever the value, so the parameter has to be set
      // before a match changes them. With 500 coins now and 1000 handed out afterwards, EndPoker
      // puts back 500.
      s.match.savedCoins = GetMiniGameValue(kMiniGameCoins);
      break;
    case 8: s.match.handLimit = value; break;
    case 9: s.match.coinTarget = value; break;
    case 10:
      if (IsPokerRunning() && value > 0) s.game->drawCount = value;
      break;
    default: break;
  }
}

int32_t GetMiniGameResult() { return int32_t(base::LoadU32LE(ScenarioGlobalArea() + kMiniGameResultAt)); }
// The casts to and from uint32_t keep negative results intact: -1 is stored as 0xFFFFFFFF and read
// back as -1.
void SetMiniGameResult(int32_t value) { base::StoreU32LE(ScenarioGlobalArea() + kMiniGameResultAt, uint32_t(value)); }

// The pointer is kept, not the contents, so the caller's table must outlive its use. Null brings
// back the live services, so gServices is not null after this call.
void SetPokerServices(const PokerServices* services) { gServices = services ? services : &kLiveServices; }
const PokerServices& GetPokerServices() { return *gServices; }

CSysTexObj* FindPokerTexture(const char* name) {
  if (name == nullptr) return nullptr;
  // The comparison is case-sensitive and dictionary names were stored in upper case, so callers
  // must ask in upper case. With equal names the earlier entry wins.
  for (std::unique_ptr<PokerTextureEntry>& e : gSession.textures)
    if (e->name == name) return &e->texture;
  return nullptr;
}
int32_t GetPokerTextureCount() { return int32_t(gSession.textures.size()); }

void PokerWorkTask(TaskHandle) {
  if (gSession.game != nullptr) MGUtility::HeapTree::UpdateOne(&gSession.game->node);
  if (!IsPokerRunning()) EndPoker();
}

void PokerDrawTask(TaskHandle) {
  if (gSession.game != nullptr) MGUtility::HeapTree::DrawOne(&gSession.game->node);
}

void PokerStartupTask(TaskHandle self) {
  // Both conditions are needed: the work task must find a finished game, and the field may only
  // change once the fade covers it completely. A failed load does not get past this, because
  // EndPoker kills this task.
  if (IsPokerLoading() || gServices->getFadeAlpha() < 1.0f) return;
  gServices->captureField();
  DebugPrintf("poker: faded out, the field hidden\n");
  TaskSetActive(&gSession.work, 1);
  TaskSetActive(&self, 0);
}

void PokerLoadTask(TaskHandle self) {
  Session& s = gSession;
  // True while either file is still being read, and true again once both handles have been
  // released. The header handle tells the two cases apart in the next test.
  const bool texturesPending = !FileHandleIsValid(&s.header) || FileHandleIsBusy(&s.header) ||
                               !FileHandleIsValid(&s.data) || FileHandleIsBusy(&s.data);
  if (texturesPending) {
    // A header handle that is still valid means the textures are not built yet, so the game waits
    // even if the pack is ready. If the pair got no handles at all, this goes straight to
    // PokerBuildGame, which reports the missing dictionary.
    if (FileHandleIsBusy(&s.pack) || FileHandleIsValid(&s.header)) return;
    base::Status built = PokerBuildGame();
    ReleaseFile(&s.pack);
    TaskKill(&self);
    s.load = 0;
    if (!built) Fail(built.error());
    return;
  }
  base::Status textures = PokerBuildTextures();
  ReleaseFile(&s.header);
  ReleaseFile(&s.data);
  // On success the task stays alive, and its next run finds the handles released and turns to the
  // game. On failure EndPoker kills it through PokerUnload.
  if (!textures) Fail(textures.error());
}
