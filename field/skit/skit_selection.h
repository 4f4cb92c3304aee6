// Skit availability and selection: the state noted before every tick, the
// availability test of one record, the evaluation cycle that tests one
// schedule candidate a tick, the 16 pending slots and the one offered skit
// (the best pending one by kind priority, then order number, then slot).
#pragma once
#include <cstdint>

#include "field/skit/skit_list.h"

inline constexpr int kChatPendingSlots = 16;
inline constexpr int kChatKindPriority[8] = {10, 0, 20, 50, 0, 30, 0, 1};

struct ChatSelectionState {
  // Refreshed state.
  uint32_t sceneMask = 0;
  uint32_t partyMask = 0;
  uint32_t progress = 0;
  int32_t vehicleState = 0;
  bool flag0 = false;
  char weather[32] = {};
  // Pending slots.
  ChatRecord pending[kChatPendingSlots];
  int32_t pendingCount = 0;
  // Collected, previous and offered lists.
  ChatRecord collected[kChatPendingSlots];
  int32_t collectedCount = 0;
  ChatRecord previous[kChatPendingSlots];
  ChatRecord offered[kChatPendingSlots];
  int32_t offeredCount = 0;
  int32_t cursor = 0;
  // Schedule cursor (indexes; -1 none).
  int64_t start = -1;
  int64_t schedule = -1;
  uint64_t candidates = kChatNone;
  uint32_t candidateCount = 0;
  uint32_t scanPosition = 0;
  uint32_t batchSize = 1;
  int32_t state = 0;
  int32_t waitCounter = 0;
  int32_t waitLength = 0;
  uint32_t rememberedProgress = 0;
  // Set by RequestChatListRefresh: the next tick restarts the cycle.
  bool restartRequested = false;
};

const ChatSelectionState& GetChatSelection();
// Empty offer, empty slots, no starting point, state 0, the remembered
// progress the current one.
void ResetChatSelection();
void ChatRefreshState();
const char* ChatRefreshedWeather();

bool IsChatAvailable(ChatRecord record);
bool ChatEvaluateTick(bool restart);
bool ChatEvaluateStep();
void ChatResetScan();
void ChatFindSchedule();
void ChatBeginScan();
bool ChatScanStep();
bool ChatRebuildOffer();
void ChatDropUnavailable();
void ChatDropSeen();
void RefreshChatList(bool full, bool dropSeen, bool dropUnavailable);
void ClearChatTriggerFlags();
// Marks the offer for re-evaluation: the next evaluation tick restarts the
// cycle from its reset state.
void RequestChatListRefresh();
void ChatRefreshBookRates();

bool IsChatOfferValid();
int32_t GetChatOfferCursor();
int32_t GetChatOfferCount();
const char* GetChatOfferLabel(int32_t i);
const char* GetChatOfferTitle(int32_t i);
