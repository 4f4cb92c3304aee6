// The menu hooks of the text layer and their "nothing" answers.
#include "ui/text/text_hooks.h"

namespace ui::text {
namespace {
// The pointers are null until hooks are installed, so the calls below test theirs first.
TextMenuHooks gTextMenuHooks;
}

// Replaces the whole set: a field left null in `hooks` removes the hook installed before.
void SetTextMenuHooks(const TextMenuHooks& hooks) { gTextMenuHooks = hooks; }
const TextMenuHooks& GetTextMenuHooks() { return gTextMenuHooks; }

// Without a hook or a tag, `name` is left as it was, so callers must check the result before using
// it.
bool ExpandNameTag(const char* tag, std::string* name) {
  return gTextMenuHooks.expandNameTags != nullptr && tag != nullptr && gTextMenuHooks.expandNameTags(tag, name);
}
int32_t GetConfigButtonType() {
  return gTextMenuHooks.getConfigButtonType != nullptr ? gTextMenuHooks.getConfigButtonType() : 0;
}
uint32_t GetConfigKeyAssign(int32_t pad, int32_t entry) {
  return gTextMenuHooks.getConfigKeyAssign != nullptr ? gTextMenuHooks.getConfigKeyAssign(pad, entry) : 0;
}
bool MenuManagerExists() { return gTextMenuHooks.menuManagerExists != nullptr && gTextMenuHooks.menuManagerExists(); }
// Answers -1 because 0 could be taken for a real root index.
int32_t GetMenuRootIndex() {
  return gTextMenuHooks.getMenuRootIndex != nullptr ? gTextMenuHooks.getMenuRootIndex() : -1;
}
std::string GetFocusedMenuTypeName() {
  return gTextMenuHooks.getFocusedMenuTypeName != nullptr ? gTextMenuHooks.getFocusedMenuTypeName() : std::string();
}
bool AreBattleUnitsActive() {
  return gTextMenuHooks.battleUnitsActive != nullptr && gTextMenuHooks.battleUnitsActive();
}
}  // namespace ui::text
