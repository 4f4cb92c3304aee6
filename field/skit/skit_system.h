// The skit system's tasks and notice: the start-up, the settable values
// ("env" values), the random cooldown after a skit, the work task that runs
// one evaluation tick a frame and starts the offered skit on the skit
// button, and the notice plate at the lower left with the button's glyph
// and the offered skit's title.
#pragma once
#include <cstdint>
#include <string>

#include "engine/task.h"
#include "ui/text/prompt_glyph.h"

inline constexpr int32_t kChatStartAction = 23;  // "ACTION_Start_Skit"
inline constexpr int32_t kChatPauseAction = 22;  // "ACTION_Pause_Game"

struct ChatSystemValues {
  int32_t cooldown = 0;
  int32_t cooldownLow = 0;
  int32_t cooldownHigh = 0;
  int32_t nameWindowFirst = 9999999;
  int32_t nameWindowLast = 9999999;
  int32_t secondNameFrom = 9999999;
  bool enabled = true;
  bool cooldownOver = false;
};

struct ChatNoticeState {
  int32_t state = 0;  // 0 hidden, 1 shown, 2 shown again, 3 appearing, 4 hiding
  int32_t holdCounter = 0;
  int32_t holdLength = 0;
  int32_t target = -1;
  int32_t shown = -1;
  std::string title = "Dummy Chat Title";
};

// Where the notice's parts lie for a glyph and a title width.
struct ChatNoticeLayout {
  float plateWidth = 0;  // w: the plate runs to w + 16
  float glyphX0 = 0, glyphY0 = 0, glyphX1 = 0, glyphY1 = 0;
  const char* glyphTexture = "";
  float titleX = 0, titleY = 619;
};
ChatNoticeLayout ComputeChatNoticeLayout(const PromptGlyph& glyph, float titleWidth);

void ChatSystemInit();
void ChatSystemTerm();
void ChatSystemEnable();
int32_t GetChatEnv(int32_t selector);
void SetChatEnv(int32_t selector, int32_t value);
void ChatStartCooldown();
void UpdateChatNotice(bool changed);
bool ChatMayStart();
bool ChatMayShowNotice();
void ChatSystemWork(TaskHandle self);
void ChatSystemDraw(TaskHandle self);
void DrawChatNotice();

ChatSystemValues& GetChatSystemValues();
const ChatNoticeState& GetChatNotice();
// Tests: values and notice as at start-up, without tasks or textures.
void ResetChatSystemState();
