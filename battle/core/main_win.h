// The victory sequence: a white fade, the fight's field cleared, the party
// placed in its victory pose with a voice line and its subtitle, a fade in
// on the result camera, the tally of awards and records handed to the result
// display, one growth notice per grown member, then finished. The flow
// makes it on entering victory, steps it each frame and deletes it on
// leaving. Units, voices, the camera, the HUD and the result display lie
// above the framework and are reached through BtlWinHooks; a missing hook
// does nothing and a missing wait is over.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/fsm/fsm.h"
#include "battle/core/post_battle_subtitles.h"
#include "engine/math.h"

namespace BTL {

// A party unit as the victory sequence sees it.
struct WinUnit {
  int32_t unitId = 0;
  int32_t charaId = 0;
  int32_t lifeState = 0;  // 0 live, 1 down, 2 under ailment bit 8
  int32_t hp = 0;
  int32_t maxHp = 0;
  int32_t level = 0;
  bool mysticFinish = false;  // its last arte was a mystic arte
  bool damaged = false;
  Vec3 position = {0, 0, 0};
};

// What the tally hands to the result display.
struct WinAwards {
  int32_t battleTime = 0;
  int32_t maxCombo = 0;
  int64_t experience = 0;
  int64_t fighterExperience = 0;
  int64_t skillPoints = 0;
  int64_t money = 0;
  int32_t enemyLevel = 0;
  float gradePoints = 0.0f;
};

struct BtlWinHooks {
  void (*stopVoices)() = nullptr;
  // k2: the fight's effects, arte bytes and battle-time statuses cleared,
  // enemies vanishing, the party told to wait for the result.
  void (*clearField)() = nullptr;
  // k2: every party unit in its result stance and no enemy left.
  bool (*isFieldClear)() = nullptr;
  // The party units in order (at most `max`); their count.
  int32_t (*getPartyUnits)(WinUnit* out, int32_t max) = nullptr;
  // The pose: a unit put at a point with rotation 0, playing a motion.
  void (*placeUnit)(int32_t unitId, const Vec3& position, int32_t motion) = nullptr;
  // A unit's voice line (level 3, flags 3) with its subtitle; the cue label
  // and the speaker's name come back for the subtitle (false: no line).
  bool (*playVoice)(int32_t unitId, int32_t voice, char* cue, size_t cueSize, char* name, size_t nameSize) = nullptr;
  void (*startResultCamera)() = nullptr;
  // The victory shot: the winner camera on a grown unit.
  void (*startWinnerCamera)(int32_t unitId) = nullptr;
  // A dropped item for the result's list.
  void (*addItem)(int32_t itemId) = nullptr;
  void (*clearHud)() = nullptr;
  // The result display built from the awards, and whether it still runs.
  void (*startResultDisplay)(const WinAwards& awards) = nullptr;
  bool (*isResultDisplayRunning)() = nullptr;
  // The HUD's two growth lists (0 fighting members by unit id, 1 reserve
  // members by character id): the first id (0: empty); the first taken off
  // with its notice opened (the id); the notice running; closed.
  int32_t (*nextGrown)(int32_t list) = nullptr;
  int32_t (*openGrowthNotice)(int32_t list) = nullptr;
  bool (*isGrowthNoticeRunning)() = nullptr;
  void (*closeGrowthNotice)() = nullptr;
  // Whether a notice reports a newly learned arte (voice 63, else 64).
  bool (*growthLearnedArte)() = nullptr;
};
void SetBtlWinHooks(const BtlWinHooks& hooks);
const BtlWinHooks& GetBtlWinHooks();

// The result pose: 3 when the finisher is below 25 % HP; else 1, but 0
// when any party unit is below 90 % HP or not up; 4 for a mystic finish;
// 2 when still 0.
int32_t ChooseResultPose(const WinUnit& finisher, const std::vector<WinUnit>& party);
// The finisher: the unit of `finisherId` when it is a party unit that is
// up, else the first party unit that is up (-1: none).
int32_t PickFinisher(const std::vector<WinUnit>& party, int32_t finisherId);
// The default placement of `count` party units, the finisher first.
std::vector<Vec3> DefaultWinPlacement(int32_t count);
// The point of a victory entry's placement code (1-12); false for others.
bool WinPlacementPoint(int32_t code, Vec3* out);
// The points of `count` units the entry left to a circle (1-4; none else).
std::vector<Vec3> WinCirclePlacement(int32_t count);
// Grade points: max combo x 0.765, plus 30 - time / 60 under 1800 frames,
// plus 2 (party level above the enemies') or the level gap + 2 when no
// party unit was damaged.
float WinGradePoints(int32_t maxCombo, int32_t battleTime, bool undamaged, int32_t partyLevel, int32_t enemyLevel);
// The result counter a max combo adds to (-1: none) and the one a battle
// time adds to.
int32_t ComboCounter(int32_t maxCombo);
int32_t TimeCounter(int32_t battleTime);

class CBtlMainWin : public CFsm {
 public:
  static constexpr int kStates = 9;
  CBtlMainWin();
  ~CBtlMainWin() override;
  void Start();
  void Update() override;
  bool IsFinished() const { return finished_ != 0; }
  // The victory voice-action entry of the pose (0: none).
  int32_t GetVictoryEntry() const { return victoryEntry_; }
  int CurrentIndex() const;
  CPostBattleSubtitles& Subtitles() { return *subtitles_; }

 private:
  using State = CFsmStateTemplate<CBtlMainWin>;
  void UpdateK0();
  void EnterK1();
  void UpdateK1();
  void EnterK2();
  void UpdateK2();
  void EnterK3();
  void UpdateK3();
  void ExitK3();
  void EnterK4();
  void UpdateK4();
  void EnterK5();
  void UpdateK5();
  void ExitK5();
  void EnterK6();
  void UpdateK6();
  void ExitK6();
  void EnterK7();
  void UpdateK7();
  void EnterK8();
  void Tally();
  void Say(int32_t unitId, int32_t voice);
  // The pose's places from the victory entry; false when the entry left
  // every unit to the default placement.
  bool PlaceFromEntry(const std::vector<WinUnit>& party);
  int NextAfterResult() const;

  State states_[kStates];
  uint8_t finished_ = 0;
  int32_t victoryEntry_ = 0;
  int32_t finisher_ = 0;
  int32_t pose_ = 0;
  std::unique_ptr<CPostBattleSubtitles> subtitles_;
};

}  // namespace BTL
