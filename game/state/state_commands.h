// The game state's commands in the script command table, the current place
// name, and the services of higher layers those commands read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::state {

// Puts the game state's command functions into the command table; start-up
// calls it once.
void RegisterStateCommands();

// The tables and services above the game state that the commands read; the
// start-up installs them. A missing hook answers nothing (no rows, 0, false).
struct StateCommandHooks {
  // A model rebuild is pending for the leader or the player, or a set-model
  // wait is idle.
  bool (*partyTopChanging)() = nullptr;
  // The title table: rows, and row `row`'s title id, character and points.
  int32_t (*titleRows)() = nullptr;
  bool (*titleRow)(int32_t row, int32_t* id, int32_t* chara, int32_t* points) = nullptr;
  // The name text of a title id (empty when none).
  std::string (*titleName)(int32_t title) = nullptr;
  // The synopsis table: rows, and row `row`'s id and words 1-4.
  int32_t (*synopsisRows)() = nullptr;
  bool (*synopsisRow)(int32_t row, int32_t* id, int32_t words[4]) = nullptr;
  // The battle-book table: rows and row `row`'s id.
  int32_t (*battleBookRows)() = nullptr;
  int32_t (*battleBookId)(int32_t row) = nullptr;
  // A text without its ruby groups.
  std::string (*stripRuby)(std::string_view text) = nullptr;
  // The save image the save system holds (false when none).
  bool (*heldSaveImage)(const uint8_t** image, size_t* size) = nullptr;
};
void SetStateCommandHooks(const StateCommandHooks& hooks);
const StateCommandHooks& GetStateCommandHooks();

}  // namespace game::state

// The current place name (at most 255 bytes), kept for the whole run.
void SetPlaceName(const char* text);
const char* GetPlaceName();
