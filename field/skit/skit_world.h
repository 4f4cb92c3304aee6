// What the skit system reads of the game: one seam over the game data, the
// party's status records, the scenario work area and flags, the field, the
// configuration, the fade and the input. The live world reads the game;
// tests put a fake in its place (SetChatWorld).
#pragma once
#include <cstdint>

enum class ChatFact : int32_t {
  StoryProgress,
  ScenarioWord,  // a = word index
  GameFlag,      // a = bit of the scenario flag bytes
  SceneKind,
  PartyMask,
  VehicleState,  // a = vehicle 0/1
  VehicleWordB,  // a = vehicle: its second word
  VehicleWordC,  // a = vehicle: its third word
  RiddenVehicle,
  Money,
  PlayTime,
  MaxHits,
  PartyDataA,
  PartyDataC,
  PartyDataD,
  PartyDataE,
  PartyDataF,
  PartyDataValue,
  PartyRecordD,
  BattleCount,
  SaveCounter,
  BestRecipe,
  CookRecord,
  Counter,        // a = index
  RecipeLearned,  // a = recipe
  RecipeCount,
  RecipeRatio,
  MasteredRecipeCount,  // recipe 42 left out
  MasteredRecipeRatio,
  GameCounter,
  CookHistoryExists,  // a = record 0-15
  CookHistoryWord,    // a = record, b = word 0-3
  RecipeKnown,        // a = recipe
  RecipeFlagWord,     // a = recipe, b = word 0/1
  ItemCount,          // a = item
  MonsterBookRate,
  ItemCollectionRate,
  WorldMapRate,  // a = 0-2
  CampCount,
  ResultBitCount,
  FieldArea,
  FieldAreaValue,  // a = 0/1
  GradeBit,        // a = bit
  SearchStateA,
  SearchStateB,
  AreaKind,
  BattleVoiceBit,  // a = bit
  Achievement,     // a = 0-103, computed through its installed function
  MoneySpent,
  ClearValue,
  SystemFlag,       // a = flag
  HasChara,         // a = character id 1-9
  Level,            // a = character
  ArtsUseCount,     // a = character, b = entry
  CarryValue,       // a = character
  StatusValue30,    // a = character
  Mastery,          // a = character, b = recipe
  Equip,            // a = character, b = slot 0-5
  Title,            // a = character
  TitleLearned,     // a = character, b = title
  StatusCounter,    // a = character, b = 0-3
  ArtsCounter,      // a = character
  PartyMember,      // a = position
  ConfigNotice,     // the skit-notice switch
  ConfigSubtitles,  // the skit-subtitle switch
  ActionHeld,       // a = binding index, on the UI device
  ActionPressed,    // a = binding index, on the UI device
  WindowInactive,   // the overlay is up or the game window is inactive
};

class ChatWorld {
 public:
  virtual ~ChatWorld() = default;
  virtual int64_t Get(ChatFact fact, int32_t a = 0, int32_t b = 0) = 0;
  virtual void SetGameFlag(int32_t bit, bool on) = 0;
  // The player's world position (false without a player).
  virtual bool PlayerPosition(float out[3]) = 0;
  virtual float VehicleParam(int32_t vehicle) = 0;
  // The name of the map under the player; null when that map is not live.
  virtual const char* MapName() = 0;
  virtual const char* WeatherName() = 0;
  virtual float FadeAlpha() = 0;
  // Stops the player character where it stands.
  virtual void StopPlayer() = 0;
};

ChatWorld& GetChatWorld();
// The world that reads the game, whatever is installed.
ChatWorld& GetLiveChatWorld();
// Null restores the live world.
void SetChatWorld(ChatWorld* world);
