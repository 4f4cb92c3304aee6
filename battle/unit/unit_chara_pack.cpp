// The unit root's character packs: one entry per requested pack file,
// loaded through the battle data server and registered by name once
// loaded. A file that fails to load, or whose bytes are no character
// pack, counts as finished and stays unregistered, named in the log once;
// the units that needed it fail their spawn.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_root.h"
#include "engine/file/load_file.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_party.h"

namespace BTL {
namespace {

// The size includes the terminating zero, so the longest path accepted is 63 characters.
constexpr size_t kPackPathSize = 64;

// Refuses null, empty, rooted and overlong paths. The ".." test is a plain substring search, so a
// name such as "a..b" is refused as well.
bool AcceptablePath(const char* path) {
  if (!path || !path[0] || path[0] == '/' || path[0] == '\\') return false;
  if (std::strlen(path) >= kPackPathSize) return false;
  return std::strstr(path, "..") == nullptr;
}

// A name formatted into a fixed buffer; false when it does not fit.
template <class... A>
bool Format(char (&out)[kPackPathSize], const char* format, A... args) {
  // snprintf returns the length the whole text needs, so 64 or more means it was cut. A cut name
  // is dropped instead of being requested as some other file.
  const int n = std::snprintf(out, sizeof out, format, args...);
  return n > 0 && size_t(n) < sizeof out;
}

constexpr const char* kSwappedModel = "MIV_C001";
constexpr const char* kBattleModel = "MIV_C010";

}  // namespace

bool CBtlUnitRoot::FindCharaPack(const char* path) const {
  for (const CharaPackEntry& e : packs_)
    if (path && std::strcmp(e.path, path) == 0) return true;
  return false;
}

bool CBtlUnitRoot::IsCharaPackRegistered(const char* path) const {
  for (const CharaPackEntry& e : packs_)
    if (path && std::strcmp(e.path, path) == 0 && e.registered) return true;
  return false;
}

// True means an entry for the path exists, not that its data has arrived. A path already listed
// returns true at once, even when its entry has failed, so a failed file is tried again only after
// its entry has been removed.
bool CBtlUnitRoot::LoadRequestCharaPack(const char* path) {
  if (!AcceptablePath(path)) return false;
  if (FindCharaPack(path)) return true;
  CharaPackEntry e;
  std::memcpy(e.path, path, std::strlen(path) + 1);
  e.loader = new ("BTL_UNIT", "CDataObj") CDataObj(path, false, false, false);
  if (!e.loader) return false;
  e.pack = std::make_unique<CharaPack>(nullptr, 0, false, false);
  packs_.push_back(std::move(e));
  return true;
}

// An entry holds the wait only while its loader is still working. Failed entries have no loader
// left, and an empty list counts as finished. When the party attachment hook is set, it must agree
// first.
bool CBtlUnitRoot::IsLoadCharaPack() const {
  const UnitRootHooks& h = GetUnitRootHooks();
  if (h.partyAttachmentsCurrent && !h.partyAttachmentsCurrent()) return false;
  for (const CharaPackEntry& e : packs_)
    if (e.loader && !e.registered && !e.failed && !e.loader->IsLoaded()) return false;
  return true;
}

// Can be called repeatedly: entries that are registered, failed or still loading are left alone.
// The pack must accept the loader's bytes before it is registered, and the || chain stops at the
// first step that fails.
void CBtlUnitRoot::RegisterEntry(CharaPackEntry& e) {
  if (e.registered || e.failed || !e.loader || !e.loader->IsLoaded()) return;
  if (e.loader->IsFailed() || !e.loader->GetData() ||
      !e.pack->SetData(e.loader->GetData(), e.loader->GetSize(), true, false) || !e.pack->Register(true)) {
    // A file the server could not read it has named; one read but refused
    // is named here.
    if (!e.loader->IsFailed()) ::DebugPrintf("battle data: %s: not a character pack\n", e.path);
    // The failed entry stays in the list. That keeps a later request for the path from loading it
    // again and the log line from being repeated.
    e.failed = true;
    e.pack->Unregister();
    delete e.loader;
    e.loader = nullptr;
    return;
  }
  e.registered = true;
}

void CBtlUnitRoot::RegisterLoadedCharaPacks() {
  for (CharaPackEntry& e : packs_) RegisterEntry(e);
}

void CBtlUnitRoot::RegisterCharaPack(const char* path) {
  for (CharaPackEntry& e : packs_)
    if (path && std::strcmp(e.path, path) == 0) RegisterEntry(e);
}

// The pack was given the loader's buffer, so it is unregistered and destroyed before the loader is
// deleted.
void CBtlUnitRoot::DropEntry(CharaPackEntry& e) {
  if (e.pack) e.pack->Unregister();
  e.pack.reset();
  delete e.loader;
  e.loader = nullptr;
}

void CBtlUnitRoot::UnregisterCharaPack(const char* path) {
  for (size_t i = 0; i < packs_.size();) {
    if (path && std::strcmp(packs_[i].path, path) == 0) {
      DropEntry(packs_[i]);
      // Erasing moves the next entry into slot i, so i advances only when nothing was removed.
      packs_.erase(packs_.begin() + ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

void CBtlUnitRoot::ReleaseCharaPacks() {
  for (CharaPackEntry& e : packs_) DropEntry(e);
  packs_.clear();
}

void CBtlUnitRoot::RequestBattleCharaPacks() {
  CGameData& g = GetGameData();
  // The model name is swapped before the party models are updated, so the update sees the battle
  // name. RestoreModelNames does the reverse in the same order.
  if (CPCStatus* s = g.GetPCStatus(2); s && s->GetModelName() == kSwappedModel) s->SetModelName(kBattleModel);
  UpdatePartyModels(GetPartyModelSystem(), false);
  char path[kPackPathSize];
  for (int32_t i = 0, n = std::min(g.GetPartyCount(), 4); i < n; ++i)
    if (const CPCStatus* s = g.GetPartyMemberStatus(i))
      if (Format(path, "chara/BTL_%s_DEF.dat", s->GetBattleName().c_str())) LoadRequestCharaPack(path);
  // Group id 7 asks for chara/BTL_ENEMY_0007.dat. Groups that share an id end up with one entry,
  // because LoadRequestCharaPack finds the first.
  for (int32_t i = 0, n = GetEncounterGroupCount(); i < n; ++i)
    if (Format(path, "chara/BTL_ENEMY_%04d.dat", GetEncounterGroupId(i))) LoadRequestCharaPack(path);
  // An event word of 0 means no event, and an event without a record or with an empty name adds no
  // pack.
  const uint32_t event = GetParamWord(bp::kEvent);
  if (const uint8_t* ev = event ? CKz5BtlFileEV::GetRecordById(event) : nullptr) {
    const char* name = BtlText(ev, 28);
    if (name && name[0] && Format(path, "chara/%s.dat", name)) LoadRequestCharaPack(path);
  }
}

void CBtlUnitRoot::RestoreModelNames() {
  if (CPCStatus* s = GetGameData().GetPCStatus(2); s && s->GetModelName() == kBattleModel)
    s->SetModelName(kSwappedModel);
  UpdatePartyModels(GetPartyModelSystem(), false);
}

}  // namespace BTL
