// What the text layer asks of the menus, the game settings and the battle
// units above it. Start-up installs these; without a hook a call answers
// "nothing": no name for a tag, button type clear, no key assignment, no
// menu manager, no battle.
#pragma once
#include <cstdint>
#include <string>

namespace ui::text {
struct TextMenuHooks {
  // The name for a party-name tag ("BOK", "BOK_P" ...); false when unknown.
  bool (*expandNameTags)(const char* tag, std::string* name) = nullptr;
  // The button-type setting of the game settings.
  int32_t (*getConfigButtonType)() = nullptr;
  // The button bit assigned to entry `entry` of pad `pad`'s key assignment.
  uint32_t (*getConfigKeyAssign)(int32_t pad, int32_t entry) = nullptr;
  // Whether the menu manager exists; its focused root index (-1 none); the
  // focused menu object's type name ("class CMenuObj...", "" none).
  bool (*menuManagerExists)() = nullptr;
  int32_t (*getMenuRootIndex)() = nullptr;
  std::string (*getFocusedMenuTypeName)() = nullptr;
  // The battle units are set up.
  bool (*battleUnitsActive)() = nullptr;
};
void SetTextMenuHooks(const TextMenuHooks& hooks);
const TextMenuHooks& GetTextMenuHooks();

// Calls through the hooks with their "nothing" answers.
bool ExpandNameTag(const char* tag, std::string* name);
int32_t GetConfigButtonType();
uint32_t GetConfigKeyAssign(int32_t pad, int32_t entry);
bool MenuManagerExists();
int32_t GetMenuRootIndex();
std::string GetFocusedMenuTypeName();
bool AreBattleUnitsActive();
}  // namespace ui::text
