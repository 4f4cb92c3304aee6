// The menus' facade: name tags and settings.
#include "menu/framework/menu_if.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/state/config_data.h"
#include "game/state/pc_status.h"

namespace {

// The tag words in the order they are compared, with the character each
// names; the first nine give the display name, the rest the second name.
struct NameTag {
  const char* tag;
  int32_t character;
};
constexpr NameTag kNameTags[18] = {{"BOK", 1},   {"MIV", 2},   {"DUL", 3},   {"ZEF", 4},   {"GOW", 5},   {"TAS", 6},
                                   {"NIB", 7},   {"TOR", 8},   {"MNS", 9},   {"BOK_P", 1}, {"MIV_P", 2}, {"ZEF_P", 4},
                                   {"DUL_P", 3}, {"GOW_P", 5}, {"TAS_P", 6}, {"NIB_P", 7}, {"TOR_P", 8}, {"MNS_P", 9}};

}  // namespace

namespace MenuIF {

bool ResolveNameTag(char* out, size_t size, const char* tag) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!tag) return false;
  for (int i = 0; i < 18; ++i) {
    if (std::strcmp(tag, kNameTags[i].tag) != 0) continue;
    const CPCStatus* member = GetPCStatus(kNameTags[i].character);
    if (!member) return false;
    const std::string name = i < 9 ? member->GetDisplayName() : member->GetPetName();
    std::snprintf(out, size, "%s", name.c_str());
    return true;
  }
  return false;
}

int32_t GetConfigButtonType() { return CConfigData::Get()->GetButtonType(); }

uint32_t GetConfigKeyAssign(int32_t pad, int32_t action) { return CConfigData::Get()->GetKeyAssign(pad, action); }

}  // namespace MenuIF
