// The arte chain (history, previous chain, kinds used, counters with their
// limits, damage multipliers) and the unit's arte lists: chain artes, the
// usable artes of this battle, light-sword ranges, element memory, hidden
// bones, and the built-in arte tables of the party characters.
#include <algorithm>
#include <cstddef>

#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_chara.h"
#include "game/state/pc_status.h"

namespace BTL {
namespace {

// Byte offsets in an MA record. kMaUsers starts a list of 4-byte learner ids whose length stands
// at kMaUserCount.
constexpr uint32_t kMaId = 8, kMaKind = 36, kMaUserCount = 388, kMaUsers = 392;

// Rows are learner ids 1 to 9, columns are inputs 1 to 15, both less one. A 0 means the input has
// no arte; columns 6 and 13 are filled only in the sixth row.
constexpr int32_t kInputArtes[9][15] = {
    {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 0, 12, 13},
    {52, 53, 54, 55, 56, 0, 57, 58, 59, 60, 61, 62, 0, 63, 64},
    {97, 98, 99, 100, 101, 0, 102, 103, 104, 105, 106, 107, 0, 108, 109},
    {139, 140, 141, 142, 143, 0, 144, 145, 146, 147, 148, 149, 0, 150, 151},
    {184, 185, 186, 187, 188, 0, 189, 190, 191, 192, 193, 194, 0, 195, 196},
    {231, 232, 233, 234, 235, 244, 236, 237, 238, 239, 240, 241, 245, 242, 243},
    {276, 277, 278, 279, 280, 0, 281, 282, 283, 284, 285, 286, 0, 287, 288},
    {319, 320, 321, 322, 323, 0, 324, 325, 326, 327, 328, 329, 0, 330, 331},
    {335, 336, 337, 338, 339, 0, 340, 341, 342, 343, 344, 345, 0, 346, 347},
};
constexpr int32_t kFatalStrikeArtes[9][3] = {{14, 15, 16},    {65, 66, 67},    {110, 111, 112},
                                             {152, 153, 154}, {197, 198, 199}, {246, 247, 248},
                                             {289, 290, 291}, {332, 333, 334}, {348, 349, 350}};
// Rows shorter than ten entries are filled with zeros by the language, so an empty row means no
// special arte at any index.
constexpr int32_t kSpecialArtes[9][10] = {
    {1114, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1115, 1116, 1505, 0, 0, 0, 0, 0, 0},
    {},
    {0, 0, 0, 0, 1117, 1118, 1119, 1120},
    {0, 0, 0, 0, 0, 0, 0, 0, 1305, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1306},
    {},
    {},
    {},
};

bool Party(int32_t c) { return c >= 1 && c <= 9; }

// A negative index or one past the end gives 0, which callers read as no entry.
int32_t Entry(const std::vector<int32_t>& v, int32_t i) { return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : 0; }

// An unknown arte gives -1 rather than 0, because 0 is a real kind.
int32_t KindOf(int32_t arteId) {
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(uint32_t(arteId));
  return r ? BtlI32(r, kMaKind) : -1;
}

// Keeps insertion order and holds each id once, so adding twice still needs just one removal.
void AddUnique(std::vector<int32_t>* v, int32_t id) {
  if (std::find(v->begin(), v->end(), id) == v->end()) v->push_back(id);
}
void RemoveAll(std::vector<int32_t>* v, int32_t id) { v->erase(std::remove(v->begin(), v->end(), id), v->end()); }

}  // namespace

// An empty chain leaves previousChain_ alone, so calling this twice in a row does not lose the
// last real chain.
void CBtlUnitChara::InitChainHistoryStep() {
  if (!chain_.empty()) previousChain_ = chain_;
  chain_.clear();
}

// Ends the chain: the history moves to previousChain_, so IsChainRepeat can still compare with it,
// while the counters and tallies go back to zero.
void CBtlUnitChara::ResetChain() {
  ClearChainFlags();
  InitChainHistoryStep();
  ClearChainArteList();
  arteFlags_.v[3] = 0;
  chainCounters_.Clear();
  // Multipliers return to 1, not 0, so that they have no effect.
  for (ChainMultiplier& m : chainMultipliers_.v) m.Set(1.0f);
  chainTallies_[0].Set(0);
  chainTallies_[1].Set(0);
  // Covers entries 2 to 5 only; entries 0 and 1 keep their values through a reset.
  for (int i = 2; i <= 5; ++i) chainResetFlags_.v[i] = 0;
  for (int i = 1; i <= 3; ++i) chainResetFlags2_.v[i] = 0;
  chainResetFlags3_.Clear();
  chainTallies2_.Clear();
}

int32_t CBtlUnitChara::GetChainHistoryEntry(int32_t i) const { return Entry(chain_, i); }

const uint8_t* CBtlUnitChara::GetMagicArtsId(int32_t i) const {
  return i >= 0 && size_t(i) < chain_.size() ? CKz5BtlFileMA::GetRecordById(uint32_t(chain_[size_t(i)])) : nullptr;
}

// Compares only as far as the shorter chain goes, so 1, 2 against 1, 2, 3 is a repeat and 1, 3 is
// not. A single matching arte is already enough.
bool CBtlUnitChara::IsChainRepeat() const {
  if (chain_.empty() || previousChain_.empty()) return false;
  const size_t n = std::min(chain_.size(), previousChain_.size());
  return std::equal(chain_.begin(), chain_.begin() + ptrdiff_t(n), previousChain_.begin());
}

// Counts runs of consecutive artes whose kinds match the pattern, without overlap: the pair 4, 4
// in a chain of kinds 4, 4, 4 counts once.
int32_t CBtlUnitChara::CountChainPattern(const int32_t* kinds, int32_t count) const {
  if (!kinds || count <= 0) return 0;
  int32_t found = 0, c = 0;
  size_t start = 0;
  for (size_t i = 0; i < chain_.size(); ++i) {
    if (KindOf(chain_[i]) == kinds[c]) {
      if (c == 0) start = i;
      if (++c == count) {
        ++found;
        c = 0;
      }
    } else if (c > 0) {
      // Without stepping back, a match starting inside the failed one would be missed. For the
      // pair 4, 5 in kinds 4, 4, 5, the second entry breaks the first attempt and is then tried
      // again as a start, which gives 1.
      i = start;  // the loop moves on to the entry after the partial match's start
      c = 0;
    }
  }
  return found;
}

int32_t CBtlUnitChara::CountChainPair(int32_t a, int32_t b) const {
  const int32_t kinds[2] = {a, b};
  return CountChainPattern(kinds, 2);
}

// The bonuses add up: with all four skills and a fitting variant the limit is 3 + 1 + 2 + 3 + 1 =
// 10.
int32_t CBtlUnitChara::GetChainLimit1() const {
  int32_t limit = 3;
  if (status_->IsSkillActive(59)) limit += 1;
  if (status_->IsSkillActive(114)) limit += 2;
  if (status_->IsSkillActive(115)) limit += 3;
  if (status_->IsSkillActive(421) && (variant_ == 1 || variant_ == 3)) limit += 1;
  return limit;
}

// Also cumulative, up to 1 + 1 + 2 + 3 = 7.
int32_t CBtlUnitChara::GetChainLimit2() const {
  int32_t limit = 1;
  if (status_->IsSkillActive(14)) limit += 1;
  if (status_->IsSkillActive(260)) limit += 2;
  if (status_->IsSkillActive(261)) limit += 3;
  return limit;
}

void CBtlUnitChara::AddChainArte(int32_t id) { AddUnique(&chainArtes_, id); }
void CBtlUnitChara::RemoveChainArte(int32_t id) { RemoveAll(&chainArtes_, id); }
int32_t CBtlUnitChara::GetChainArteEntry(int32_t i) const { return Entry(chainArtes_, i); }

// Rebuilds the list from the whole MA table, in table order, so it reflects what was learned at
// the time of the call.
void CBtlUnitChara::LearnMagicArts() {
  usableArtes_.clear();
  const int32_t c = LearnerId(GetCharacterId());
  for (uint32_t i = 0, n = CKz5BtlFileMA::GetCount(); i < n; ++i) {
    const uint8_t* r = CKz5BtlFileMA::GetRecordByIndex(i);
    const uint32_t users = BtlU32(r, kMaUserCount);
    for (uint32_t u = 0; u < users; ++u) {
      if (BtlI32(r, kMaUsers + 4 * u) != c) continue;
      const int32_t kind = BtlI32(r, kMaKind);
      const int32_t id = BtlI32(r, kMaId);
      // Only kinds 1 to 7 must be learned. Artes of other kinds enter the list as soon as the
      // character is among the users.
      if (kind < 1 || kind > 7 || status_->IsArtsLearned(id)) usableArtes_.push_back(id);
      // Stops at the first match, so a user listed twice doesn't add the arte twice.
      break;
    }
  }
}

int32_t CBtlUnitChara::GetArtsListEntry(int32_t i) const { return Entry(usableArtes_, i); }

const uint8_t* CBtlUnitChara::GetArtsListRecord(int32_t i) const {
  const int32_t id = GetArtsListEntry(i);
  return id ? CKz5BtlFileMA::GetRecordById(uint32_t(id)) : nullptr;
}

bool CBtlUnitChara::IsEnableUseMagicArtsList(int32_t id) const {
  return std::find(usableArtes_.begin(), usableArtes_.end(), id) != usableArtes_.end();
}

// The first range stored for an id stays; a later call with another range has no effect.
void CBtlUnitChara::AddLightSwordRange(int32_t id, float range) {
  if (!FindLightSwordRange(nullptr, id)) lightSword_.push_back({id, range});
}

// Pass null to ask only whether an entry exists. On a miss, out is left unwritten.
bool CBtlUnitChara::FindLightSwordRange(LightSwordRange* out, int32_t id) const {
  for (const LightSwordRange& r : lightSword_)
    if (r.id == id) {
      if (out) *out = r;
      return true;
    }
  return false;
}

// Bits accumulate for each character: 1 followed by 4 leaves 5.
void CBtlUnitChara::AddElementMemory(int32_t charaId, int32_t bits) {
  for (ElementMemory& e : elements_)
    if (e.charaId == charaId) {
      e.bits |= bits;
      return;
    }
  elements_.push_back({charaId, bits});
}

bool CBtlUnitChara::FindElementMemory(ElementMemory* out, int32_t charaId) const {
  for (const ElementMemory& e : elements_)
    if (e.charaId == charaId) {
      if (out) *out = e;
      return true;
    }
  return false;
}

// Puts the bone on the hidden list; SetBoneHide takes it off again.
void CBtlUnitChara::SetBoneHideStep(int32_t bone) { AddUnique(&boneHide_, bone); }
void CBtlUnitChara::SetBoneHide(int32_t bone) { RemoveAll(&boneHide_, bone); }
int32_t CBtlUnitChara::GetBoneHideEntry(int32_t i) const { return Entry(boneHide_, i); }

// Inputs 1 to 15 come from the built-in table and ignore a; 16 to 23 come from the status record.
// Anything else gives 0.
int32_t CBtlUnitChara::GetInputArteId(int32_t t, int32_t a) const {
  const int32_t c = LearnerId(GetCharacterId());
  if (t >= 1 && t <= 15) return Party(c) ? kInputArtes[c - 1][t - 1] : 0;
  // The stored order differs from the input order: input 18 reads value 3 and input 19 reads value
  // 2.
  static constexpr int32_t kValue[4] = {0, 1, 3, 2};
  if (t >= 16 && t <= 19) return status_->GetArtsValue(kValue[t - 16], a);
  static constexpr int32_t kPair[4] = {0, 2, 3, 1};
  if (t >= 20 && t <= 23) {
    const int32_t j = kPair[t - 20];
    // The stored arte counts only if the character id saved beside it is this unit's own, not its
    // learner id.
    return status_->GetArtsValue16(j, a) == GetCharacterId() ? status_->GetArtsValue32(j, a) : 0;
  }
  return 0;
}

// Uses the character id directly, unlike GetInputArteId, so a unit with an id outside 1 to 9 gets
// 0 even if its learner id is inside.
int32_t CBtlUnitChara::GetFatalStrikeArteId(int32_t index) const {
  const int32_t c = GetCharacterId();
  return Party(c) && index >= 0 && index < 3 ? kFatalStrikeArtes[c - 1][index] : 0;
}

int32_t CBtlUnitChara::GetSpecialArteId(int32_t index) const {
  const int32_t c = GetCharacterId();
  return Party(c) && index >= 0 && index < 10 ? kSpecialArtes[c - 1][index] : 0;
}

}  // namespace BTL
