/*
 * Builds the text in GameStateLine from its arguments alone, while ReportGameState picks the live
 * place and game data and prints the result.
 */
#include "app/state_report.h"

#include <cstdio>

#include "engine/file/load_file.h"
#include "field/map/scenario.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace {

template <typename... Args>
void Append(std::string* out, const char* format, Args... args) {
  // Each piece is cut at 63 characters; the map name, whose length is not bounded here, is
  // therefore added to the line directly.
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  *out += buf;
}

}  // namespace

std::string GameStateLine(const char* map, float x, float z, float heading, const CGameData& data) {
  std::string line = "state: map ";
  line += map != nullptr && map[0] != '\0' ? map : "none";
  Append(&line, " at (%.1f, %.1f) heading %.2f, money %d, items", double(x), double(z), double(heading),
         data.GetDolm());
  // An unchanged length after the loop means no id had a positive count, which gives "none".
  size_t before = line.size();
  for (int32_t id = 0; id < game::state::kItemIds; ++id)
    if (const int32_t n = data.GetItemCount(id); n > 0) Append(&line, " %d:%d", id, n);
  if (line.size() == before) line += " none";
  line += ", equipment";
  before = line.size();
  // Filled in the same walk as the equipment but kept apart, because it must follow the whole
  // equipment list.
  std::string experience = ", experience";
  for (int32_t position = 0; position < data.GetPartyCount(); ++position) {
    const int32_t id = data.GetPartyMember(position);
    const CPCStatus* pc = data.GetPCStatus(id);
    if (pc == nullptr) continue;
    Append(&line, " %d=%d/%d/%d/%d/%d", id, pc->GetEquip(0), pc->GetEquip(1), pc->GetEquip(2), pc->GetEquip(3),
           pc->GetEquip(4));
    Append(&experience, " %d=%d", id, pc->GetExp());
  }
  // Both lists gain an entry for the same members, so this one test covers both.
  if (line.size() == before) {
    line += " none";
    experience += " none";
  }
  line += experience;
  Append(&line, ", play time %u", data.GetPlayTime());
  return line;
}

void ReportGameState(bool loaded) {
  // After a save, the player as it stands (read here rather than from what
  // the save wrote, so that a check can hold the two against each other).
  const MapChangeRequest place = loaded ? gMapChangeRequest : GetSavePlace();
  // Passed through "%s" so that a percent sign in the map name is not read as a format.
  DebugPrintf("%s\n", GameStateLine(place.name, place.x, place.z, place.heading, GetGameData()).c_str());
}
