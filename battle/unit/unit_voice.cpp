/*
 * Turns a unit id and a voice kind into a cue label and starts it on the sound entry keyed by that
 * id. An array indexed like the sound entries remembers the priority of the line started there.
 * Beside this runs a list of reference-counted sound banks: adding or releasing a name only
 * changes a count, and UpdateBanks does the loading, polling and unloading. Init creates the sound
 * table and has to come before entries are bound.
 */
#include "battle/unit/unit_voice.h"

#include <cstdio>
#include <cstring>

#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_voice_action.h"
#include "engine/file/load_file.h"
#include "game/state/game_data.h"
#include "sound/game/se_bank.h"

namespace BTL {
namespace {

UnitVoiceHooks gHooks;

// BS record: the four alternate voice set names (text fields) and the
// story values from which each applies.
constexpr uint32_t kBsFullVoiceSet = 104, kBsVoiceNames = 132, kBsVoiceFrom = 164;

struct VoicePair {
  int16_t full, partial;
};
// Indexed by kind. A 0 in the second column means that a partial set has no line for the kind.
// Kinds 39 to 42 share 719; BuildCueName adds a suffix to 40 to 42 for one set.
constexpr VoicePair kVoices[65] = {
    {201, 201}, {202, 201}, {203, 202}, {204, 203},                                    // 0-3
    {301, 301}, {302, 301}, {303, 302}, {304, 302}, {305, 303}, {306, 304},            // 4-9
    {501, 501}, {502, 501}, {503, 0},   {504, 0},                                      // 10-13
    {601, 0},   {602, 0},   {603, 0},   {604, 0},   {605, 0},   {606, 0},   {607, 0},  // 14-20
    {608, 0},                                                                          // 21
    {701, 0},   {702, 0},   {703, 0},   {704, 0},                                      // 22-25
    {705, 701}, {706, 701}, {707, 702},                                                // 26-28
    {708, 0},   {709, 0},   {710, 0},   {711, 0},                                      // 29-32
    {713, 0},   {714, 0},   {715, 0},   {716, 0},   {717, 0},   {718, 0},   {719, 0},  // 33-39
    {719, 0},   {719, 0},   {719, 0},   {720, 0},                                      // 40-43
    {801, 0},   {802, 0},   {806, 0},   {807, 0},                                      // 44-47
    {901, 0},   {902, 0},   {903, 0},   {904, 0},   {905, 0},                          // 48-52
    {1701, 0},  {1702, 0},  {1703, 0},  {1704, 0},  {1705, 0},  {1706, 0},             // 53-58
    {1709, 0},  {1710, 0},  {1711, 0},  {1712, 0},                                     // 59-62
    {1801, 0},  {1803, 0},                                                             // 63-64
};

std::string Label(const char* set, int32_t number) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%s_%04d", set, number);
  return n > 0 && size_t(n) < sizeof buf ? std::string(buf) : std::string();
}

bool StreamExists(const std::string& label) {
  return !label.empty() && gHooks.voiceLength && gHooks.voiceLength(label.c_str()) != 0;
}

int32_t LoadBank(const char* path) { return gHooks.loadBank ? gHooks.loadBank(path) : LoadSeBankByName(path); }
bool BankLoaded(int32_t id) { return gHooks.isBankLoaded ? gHooks.isBankLoaded(id) : IsSeBankLoaded(id); }
bool BankFailed(int32_t id) { return gHooks.isBankFailed ? gHooks.isBankFailed(id) : IsSeBankFailed(id); }
void UnloadBank(int32_t id) {
  if (gHooks.unloadBank) {
    gHooks.unloadBank(id);
  } else {
    UnloadSeBankById(id);
  }
}

}  // namespace

void SetUnitVoiceHooks(const UnitVoiceHooks& hooks) { gHooks = hooks; }
const UnitVoiceHooks& GetUnitVoiceHooks() { return gHooks; }

int32_t VoiceNumber(int32_t kind, bool fullSet) {
  if (kind < 0 || kind > 64) return 0;
  return fullSet ? kVoices[kind].full : kVoices[kind].partial;
}

// AddBankRef copies the name on the strength of this test, so the terminator must fit too: 31
// characters pass, 32 do not.
bool IsVoiceBankName(const char* name) {
  if (!name || !name[0] || std::strlen(name) >= kVoiceBankName) return false;
  return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

CBtlUnitVoice::~CBtlUnitVoice() { Term(); }

// Clears the bank list without unloading anything, so Term has to come before a second Init.
void CBtlUnitVoice::Init() {
  UnitSoundTable::Reset(&table_);
  UnitSoundTable::Create(&table_, kUnitVoiceEntries);
  banks_.clear();
  banks_.reserve(kUnitVoiceEntries);
  std::memset(priorities_, 0, sizeof priorities_);
}

void CBtlUnitVoice::Term() {
  UnloadAllBanks();
  banks_.clear();
  UnitSoundTable::Reset(&table_);
}

void CBtlUnitVoice::UnloadAllBanks() {
  for (Bank& b : banks_)
    if (b.id >= 0) UnloadBank(b.id), b.id = -1;
}

void CBtlUnitVoice::Update() {
  UpdateBanks();
  UnitSoundTable::Update(&table_);
}

// Moves each bank one step per call: request the load, then on later calls poll it until it is
// loaded or has failed. Releases take effect here too, so a name released and added again between
// two calls keeps its bank.
void CBtlUnitVoice::UpdateBanks() {
  for (size_t i = 0; i < banks_.size();) {
    Bank& b = banks_[i];
    if (b.refs <= 0) {
      if (b.id >= 0) UnloadBank(b.id);
      banks_.erase(banks_.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (!b.loaded) {
      if (b.id < 0) {
        char path[64];
        // The US bank needs a nonzero audio language and an existing file. The probe writes its
        // own path into the buffer, so the load path has to be written after it.
        const bool us = gHooks.audioLanguage && gHooks.audioLanguage() != 0 && gHooks.fileExists &&
                        std::snprintf(path, sizeof path, "sim:/snd/US_%s.SE3", b.name) > 0 && gHooks.fileExists(path);
        std::snprintf(path, sizeof path, us ? "snd/US_%s.SE3" : "snd/%s.SE3", b.name);
        b.id = LoadBank(path);
      } else if (BankLoaded(b.id)) {
        b.loaded = true;
      } else if (BankFailed(b.id)) {
        // A failed bank is left without references, so the next call drops it and AreBanksLoaded
        // no longer counts it. A reference added before then starts a fresh load.
        UnloadBank(b.id);
        b.id = -1;
        b.refs = 0;
      }
    }
    ++i;
  }
}

bool CBtlUnitVoice::BindEntry(uint32_t index, uint32_t key) {
  if (index >= table_.count) return false;
  table_.entries[index].key = key;
  return true;
}

uint32_t CBtlUnitVoice::FindFreeEntry() const {
  for (uint32_t i = 0; i < table_.count; ++i)
    if (table_.entries[i].key == 0) return i;
  return kUnitSoundNoEntry;
}

uint32_t CBtlUnitVoice::FindEntry(uint32_t key) const { return UnitSoundTable::Find(&table_, key); }

// Tries the unit's own set first, then the alternates of its BS record, and returns a label only
// if its stream exists. Kind 46 in set VB01 with a full voice set reads 806 from the table, is
// changed to 803 and becomes VB01_0803; the alternates use the changed number too.
std::string CBtlUnitVoice::BuildCueName(int32_t unitId, int32_t kind) const {
  const uint8_t* bs = gHooks.paramRecord ? gHooks.paramRecord(unitId) : nullptr;
  const char* set = gHooks.voiceSetName ? gHooks.voiceSetName(unitId) : nullptr;
  if (!bs) return {};
  int32_t number = VoiceNumber(kind, BtlU32(bs, kBsFullVoiceSet) != 0);
  if (number == 0 || !set || !set[0]) return {};
  if ((kind == 46 || kind == 47) && std::strcmp(set, "VB01") == 0) number = kind == 46 ? 803 : 804;
  std::string label = Label(set, number);
  // Kinds 40, 41 and 42 become VB17_0719b, c and d; the alternates below go without the suffix.
  if (kind >= 40 && kind <= 42 && std::strcmp(set, "VB17") == 0)
    label = std::string("VB17_0719") + char('b' + kind - 40);
  if (StreamExists(label)) return label;
  const game::state::GameDataHooks& game = game::state::GetGameDataHooks();
  const uint32_t progress = game.storyValue ? uint32_t(game.storyValue()) : 0;
  // Goes from the last slot down, so the highest one the story has reached is tried first. With
  // start values 100, 300, 600 and 900 and progress 500, slots 3 and 2 are passed over, then 1 is
  // tried before 0.
  for (int i = 3; i >= 0; --i) {
    const char* alt = BtlText(bs, kBsVoiceNames + 8 * uint32_t(i));
    if (!alt || !alt[0] || progress < BtlU32(bs, kBsVoiceFrom + 4 * uint32_t(i))) continue;
    const std::string a = Label(alt, number);
    if (StreamExists(a)) return a;
  }
  return {};
}

// A kind without a line counts as success; false means that the sound table refused the label.
bool CBtlUnitVoice::PlayVoice(int32_t unitId, int32_t kind, int16_t priority, uint32_t flags) {
  const std::string label = BuildCueName(unitId, kind);
  return label.empty() || PlayLabel(unitId, label.c_str(), priority, flags);
}

// The sound table is asked first, so a refused line leaves the current volume and priority alone.
// Lines of priority 2 or less drop to volume 80 while a voice action is ready; the action's own
// lines come with priority 3 and keep 100.
bool CBtlUnitVoice::PlayLabel(int32_t unitId, const char* label, int16_t priority, uint32_t flags) {
  if (!UnitSoundTable::Play(&table_, uint32_t(unitId), label, priority, flags)) return false;
  ::DebugPrintf("battle: unit %d voice %s\n", unitId, label);
  const CBtlUnitVoiceAction* action = GetUnitVoiceAction();
  const bool quiet = action && action->IsReady() && priority <= 2;
  UnitSoundTable::SetVolume(&table_, uint32_t(unitId), quiet ? 80.0f : 100.0f, 0);
  SetPriority(unitId, priority);
  return true;
}

void CBtlUnitVoice::Stop(int32_t unitId) {
  // Id 0 is how StopAll asks for every unit, so it must not pass here.
  if (unitId != 0) UnitSoundTable::Stop(&table_, uint32_t(unitId));
}

void CBtlUnitVoice::StopAll() { UnitSoundTable::Stop(&table_, 0); }

// A stream that is prepared but not started does not count. Id 0 is refused because it would match
// a free entry's key.
bool CBtlUnitVoice::IsVoicePlaying(int32_t unitId) const {
  const uint32_t e = FindEntry(uint32_t(unitId));
  return unitId != 0 && e < table_.count && table_.entries[e].stream.IsActive() &&
         !table_.entries[e].stream.IsPrepared();
}

bool CBtlUnitVoice::IsTrackPlaying(int32_t unitId) {
  return unitId != 0 && UnitSoundTable::IsPlaying(&table_, uint32_t(unitId)) != 0;
}

int32_t CBtlUnitVoice::GetPriority(int32_t unitId) const {
  const uint32_t e = FindEntry(uint32_t(unitId));
  return e < kUnitVoiceEntries ? priorities_[e] : 0;
}

void CBtlUnitVoice::SetPriority(int32_t unitId, int32_t value) {
  const uint32_t e = FindEntry(uint32_t(unitId));
  if (e < kUnitVoiceEntries) priorities_[e] = uint16_t(value);
}

void CBtlUnitVoice::AddBankRef(const char* name) {
  if (!IsVoiceBankName(name)) return;
  for (Bank& b : banks_)
    if (std::strcmp(b.name, name) == 0) {
      ++b.refs;
      return;
    }
  Bank b;
  std::memcpy(b.name, name, std::strlen(name) + 1);
  b.refs = 1;
  banks_.push_back(b);
}

void CBtlUnitVoice::ReleaseBankRef(const char* name) {
  if (!name) return;
  for (Bank& b : banks_)
    if (std::strcmp(b.name, name) == 0) {
      --b.refs;
      return;
    }
}

bool CBtlUnitVoice::AreBanksLoaded() const {
  for (const Bank& b : banks_)
    if (!b.loaded) return false;
  return true;
}

}  // namespace BTL
