/*
 * Keeps each party member's model and costume parts in step with the status that the hooks report.
 * A model change has three stages: the new pack is loaded beside the old one and the old model is
 * taken off its characters, the characters are polled until their state is 0, and the commit swaps
 * the packs and hands out the new model. Costume parts go through the shared attachment object by
 * id and model name, while some slots replace textures instead. Hooks and Init come first.
 */
#include "gfx/model/chara_party.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"

namespace {

CharaPartyHooks gHooks;
CPCBuild gBuild;

// Resets the record first, so a bad member number or a missing hook leaves default values for
// callers that ignore the result, as GetModelName does.
bool Status(int32_t member, PartyMemberStatus* out) {
  *out = PartyMemberStatus();
  if (member < 1 || member > kPartyMemberCount || !gHooks.getStatus || !gHooks.getStatus(member, out)) return false;
  out->modelName[sizeof out->modelName - 1] = '\0';
  return true;
}

// A model name that stays a plain file name under "chara/".
bool SafeModelName(const char* name) {
  // PC01 passes; an empty name, a..b, x/y and c:x are refused, so the name adds no folder or drive
  // to the path built from it.
  if (!name[0] || std::strstr(name, "..")) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

// Texture-variant rows: the item key and the texture names of the battle,
// field and second field models; row 0 holds the models' own names.
struct TextureRow {
  int32_t key;
  const char* names[3];
};
const TextureRow kTableA[] = {
    {0, {"PC01_COS_B", "PC01_COS_F", "PC01_COS_G"}},      {275, {"PC01_COS1_B", "PC01_COS1_F", "PC01_COS1_G"}},
    {276, {"PC01_COS2_B", "PC01_COS2_F", "PC01_COS2_G"}}, {277, {"PC01_COS3_B", "PC01_COS3_F", "PC01_COS3_G"}},
    {278, {"PC01_COS4_B", "PC01_COS4_F", "PC01_COS4_G"}}, {279, {"PC01_COS5_B", "PC01_COS5_F", "PC01_COS5_G"}},
};
const TextureRow kTableB[] = {
    {291, {"PC06_COS_B", "PC06_COS_F", "PC06_COS_G"}},    {292, {"PC06_COS1_B", "PC06_COS1_F", "PC06_COS1_G"}},
    {293, {"PC06_COS2_B", "PC06_COS2_F", "PC06_COS2_G"}}, {294, {"PC06_COS3_B", "PC06_COS3_F", "PC06_COS3_G"}},
    {757, {"PC06_COS4_B", "PC06_COS4_F", "PC06_COS4_G"}},
};

bool EveryMember(const auto& step) {
  // step(m) stands left of &&, so it runs for each member even after one has failed; with the
  // operands swapped, the first failure would skip the rest.
  bool all = true;
  for (int32_t m = 1; m <= kPartyMemberCount; ++m) all = step(m) && all;
  return all;
}

bool EverySlot(const auto& step) {
  bool all = true;
  for (int32_t s = 0; s < 4; ++s) all = step(s) && all;
  return all;
}

}  // namespace

void SetCharaPartyHooks(const CharaPartyHooks& hooks) { gHooks = hooks; }

PartyModelData::~PartyModelData() {
  if (data) MemFree(data);
}

// ---- packs ------------------------------------------------------------

void CPCModelPack::Init(int32_t member) {
  member_ = member;
  name_[0] = '\0';
  data_.reset();
}

bool CPCModelPack::Load(bool mode) {
  (void)mode;  // the file is read at once either way
  Release();
  Init(member_);
  char name[36];
  CPCModel::GetModelName(member_, name);
  std::snprintf(name_, sizeof name_, "%s", name);
  // A member without a usable model name still loads successfully, with the name kept and no data;
  // Register then has nothing to do and returns true.
  if (!SafeModelName(name_)) return true;
  char path[64];
  std::snprintf(path, sizeof path, "chara/%s.dat", name_);
  data_ = std::make_unique<PartyModelData>();
  data_->data = LoadFile(path, &data_->size, false, false);
  // Set even when LoadFile gave null: loaded means the read is over. Register then sees the null
  // data, drops the record and returns false.
  data_->loaded = true;
  return true;
}

bool CPCModelPack::Register() {
  if (data_ && !data_->loaded) return false;
  if (hasSource_ || !data_) return true;
  bool result = false;
  if (data_->data) {
    hasSource_ = pack_.SetData(data_->data, data_->size, true, false);
    result = pack_.Register(true);
  }
  // Frees the file block while pack_ stays in use. This relies on the source being marked as
  // packed and decoded at once by Register(true), into memory of the pack's own.
  data_.reset();
  return result;
}

void CPCModelPack::Unregister() {
  if (hasSource_) {
    pack_.Unregister();
    pack_.SetData(nullptr, 0, false, false);
    hasSource_ = false;
  }
  name_[0] = '\0';
}

void CPCModelPack::Release() {
  Unregister();
  data_.reset();
}

// ---- one member's model -------------------------------------------------

void CPCModelSet::Init(int32_t member) {
  waiting_.clear();
  packA_.Init(member);
  packB_.Init(member);
  // The packs trade roles by pointer: the new model loads into next_ while current_ stays
  // registered, and Commit swaps the two.
  current_ = &packA_;
  next_ = &packB_;
  member_ = member;
}

void CPCModelSet::Release() {
  packA_.Release();
  packB_.Release();
}

// Asks for the status afresh on each call, so a change of model name shows up here without being
// announced. After Init both pack names are empty, so a member with an empty model name counts as
// current.
bool CPCModelSet::IsCurrent() const {
  char name[36];
  return std::strcmp(current_->name(), CPCModel::GetModelName(member_, name)) == 0;
}

bool CPCModelSet::BeginChange(bool mode) {
  // Loads first, so a failed load returns before any character has lost its model.
  if (!next_->Load(mode)) return false;
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    const char* shown = GetCharaModelName(&h);
    if (!shown || !current_->name()[0] || std::strcmp(shown, current_->name()) != 0) continue;
    if (std::find(waiting_.begin(), waiting_.end(), h) == waiting_.end()) waiting_.push_back(h);
    // Takes the old model off now, because Commit releases the pack that holds its data.
    SetCharaModel(&h, nullptr, mode);
  }
  return true;
}

bool CPCModelSet::IsReady() const {
  if (IsCurrent()) return true;
  if (!next_->IsLoaded()) return false;
  for (CharaHandle h : waiting_)
    if (GetCharaState(&h)) return false;
  return true;
}

bool CPCModelSet::Commit(bool mode) {
  // The status can return to the old name during a change. With PC_A in use and PC_B loaded, a
  // return to PC_A drops PC_B here and gives the waiting characters PC_A back.
  if (IsCurrent()) {
    next_->Release();
    for (CharaHandle h : waiting_)
      if (!SetCharaModel(&h, current_->name(), mode)) return false;
  } else {
    // The old pack goes before the new one registers, because the first owner of a shared member
    // name answers lookups and the old data would otherwise win.
    current_->Release();
    next_->Register();
    // A false return keeps waiting_ and leaves the packs unswapped, so Commit can be called again:
    // the Release above then finds nothing left, and Register returns true at once.
    for (CharaHandle h : waiting_)
      if (!SetCharaModel(&h, next_->name(), mode)) return false;
    std::swap(current_, next_);
  }
  waiting_.clear();
  return true;
}

// ---- all members --------------------------------------------------------

const char* CPCModel::GetModelName(int32_t member, char (&out)[36]) {
  PartyMemberStatus status;
  Status(member, &status);
  std::snprintf(out, sizeof out, "%s", status.modelName);
  return out;
}

void CPCModel::Init() {
  for (int32_t m = 1; m <= kPartyMemberCount; ++m) sets_[m - 1].Init(m);
}
void CPCModel::Term() {
  for (CPCModelSet& s : sets_) s.Release();
}
bool CPCModel::BeginChange(int32_t member, bool mode) {
  CPCModelSet* s = Set(member);
  return s && (s->IsCurrent() || s->BeginChange(mode));
}
bool CPCModel::IsReady(int32_t member) {
  CPCModelSet* s = Set(member);
  return s && s->IsReady();
}
bool CPCModel::Commit(int32_t member, bool mode) {
  CPCModelSet* s = Set(member);
  return s && s->Commit(mode);
}
bool CPCModel::BeginChangeAll(bool mode) {
  return EveryMember([&](int32_t m) { return BeginChange(m, mode); });
}
bool CPCModel::IsAllReady() {
  return EveryMember([&](int32_t m) { return IsReady(m); });
}
bool CPCModel::CommitAll(bool mode) {
  return EveryMember([&](int32_t m) { return Commit(m, mode); });
}

// ---- costume parts --------------------------------------------------------

void CPCEquip::Init() {
  for (Entry& e : entries_) e = Entry();
}

CPCEquip::Entry* CPCEquip::Get(int32_t member, int32_t slot) {
  if (member < 1 || member > kPartyMemberCount || slot < 0 || slot > 3) return nullptr;
  // Four entries per member: member 6, slot 1 gives (6 - 1) * 4 + 1 = 21.
  return &entries_[(member - 1) * 4 + slot];
}

bool CPCEquip::IsTextureSlot(int32_t member, int32_t slot) { return slot == 1 && (member == 1 || member == 6); }

// -1 means no attachment, and a member without status gives the same value, so callers treat it as
// an empty slot.
int32_t CPCEquip::GetCostumePartId(int32_t member, int32_t slot) {
  PartyMemberStatus status;
  if (!Status(member, &status)) return -1;
  switch (slot) {
    case 0: return status.weaponAttachId;
    case 1: return status.equipAttachId;
    case 2: return status.equipValue0;
    case 3: return status.equipValue1;
    default: return -1;
  }
}

// Both the model name and the id must match, because attachments are handled by the pair; a new
// model makes the part outdated even if its id stays the same.
bool CPCEquip::IsCostumePartCurrent(int32_t member, int32_t slot) {
  Entry* e = Get(member, slot);
  char name[36];
  return e && std::strncmp(e->modelName, CPCModel::GetModelName(member, name), sizeof e->modelName) == 0 &&
         e->attachmentId == GetCostumePartId(member, slot);
}

bool CPCEquip::IsCostumePartLoaded(int32_t member, int32_t slot) {
  Entry* e = Get(member, slot);
  if (!e || IsTextureSlot(member, slot) || e->attachmentId == -1) return true;
  return GetCharaAttachment()->IsAttachmentLoaded(e->attachmentId, e->modelName);
}

void CPCEquip::ReleaseCostumePart(int32_t member, int32_t slot) {
  Entry* e = Get(member, slot);
  if (e && !IsTextureSlot(member, slot) && e->attachmentId != -1)
    GetCharaAttachment()->ReleaseAttachment(e->attachmentId, e->modelName);
}

bool CPCEquip::SelectCostume(int32_t member, bool mode) {
  return EverySlot([&](int32_t s) { return SelectPartyCostumePart(this, member, s, mode); });
}
bool CPCEquip::IsCostumeLoaded(int32_t member) {
  return EverySlot([&](int32_t s) { return IsCostumePartLoaded(member, s); });
}
bool CPCEquip::ReleaseCostume(int32_t member) {
  return EverySlot([&](int32_t s) {
    ReleaseCostumePart(member, s);
    return true;
  });
}
bool CPCEquip::SelectAll(bool mode) {
  return EveryMember([&](int32_t m) { return SelectCostume(m, mode); });
}
bool CPCEquip::IsAllLoaded() {
  return EveryMember([&](int32_t m) { return IsCostumeLoaded(m); });
}
bool CPCEquip::ReleaseAll() {
  return EveryMember([&](int32_t m) { return ReleaseCostume(m); });
}

bool ApplyPartyTextureVariant(int table, int32_t key, const CharaHandle* character) {
  if (!IsCharaValid(character)) return false;
  const TextureRow* rows = table == 0 ? kTableA : kTableB;
  const size_t count = table == 0 ? std::size(kTableA) : std::size(kTableB);
  // -1 selects the first row: key 0 in kTableA, 291 in kTableB.
  if (key == -1) key = rows[0].key;
  const TextureRow* row = std::find_if(rows, rows + count, [&](const TextureRow& r) { return r.key == key; });
  if (row == rows + count) return false;
  // The texture to replace is named by row 0, whichever variant is showing. Key 276 puts
  // PC01_COS2_B in place of PC01_COS_B, and likewise for the F and G names.
  for (int k = 0; k < 3; ++k) ReplaceCharaTexture(character, rows[0].names[k], row->names[k]);
  return true;
}

bool CPCEquip::ApplyCostumeTextures(int32_t member, int32_t slot, const CharaHandle* character) {
  if (!IsTextureSlot(member, slot)) return false;
  PartyMemberStatus status;
  if (!Status(member, &status)) return false;
  return ApplyPartyTextureVariant(member == 1 ? 0 : 1, status.equip1, character);
}

bool SelectPartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, bool mode) {
  CPCEquip::Entry* e = equip->Get(member, slot);
  if (!e) return false;
  if (CPCEquip::IsTextureSlot(member, slot)) return true;
  // The old attachment is released before the entry is overwritten, since the entry holds the id
  // and name needed to release it. A part that is still current skips this but goes through
  // LoadAttachment again.
  if (!equip->IsCostumePartCurrent(member, slot) && e->attachmentId != -1)
    GetCharaAttachment()->ReleaseAttachment(e->attachmentId, e->modelName);
  char name[36];
  std::snprintf(e->modelName, sizeof e->modelName, "%s", CPCModel::GetModelName(member, name));
  e->attachmentId = CPCEquip::GetCostumePartId(member, slot);
  return e->attachmentId == -1 || GetCharaAttachment()->LoadAttachment(e->attachmentId, e->modelName, mode);
}

bool SetPartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, const CharaHandle* character) {
  if (CPCEquip::IsTextureSlot(member, slot)) return CPCEquip::ApplyCostumeTextures(member, slot, character);
  if (!SelectPartyCostumePart(equip, member, slot, true)) return false;
  const CPCEquip::Entry* e = equip->Get(member, slot);
  return e->attachmentId == -1 || GetCharaAttachment()->Attach(e->attachmentId, e->modelName, character);
}

bool RemovePartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, const CharaHandle* character) {
  const CPCEquip::Entry* e = equip->Get(member, slot);
  if (!e || CPCEquip::IsTextureSlot(member, slot) || e->attachmentId == -1) return true;
  // Uses the stored id and name, not the status, so it detaches what was selected last even if the
  // status has changed since.
  return GetCharaAttachment()->Detach(e->attachmentId, e->modelName, character);
}

bool ApplyPartyCostume(CPCEquip* equip, int32_t member, const CharaHandle* character) {
  return EverySlot([&](int32_t s) {
    if (CPCEquip::IsTextureSlot(member, s)) return CPCEquip::ApplyCostumeTextures(member, s, character);
    if (!SelectPartyCostumePart(equip, member, s, true)) return false;
    const CPCEquip::Entry* e = equip->Get(member, s);
    return e->attachmentId == -1 || GetCharaAttachment()->Attach(e->attachmentId, e->modelName, character);
  });
}

bool RemovePartyCostume(CPCEquip* equip, int32_t member, const CharaHandle* character) {
  return EverySlot([&](int32_t s) { return RemovePartyCostumePart(equip, member, s, character); });
}

bool ChangePartyCostumeSlots(CPCBuild* build, int32_t member, const std::function<void()>& change) {
  if (!build || member < 1 || member > kPartyMemberCount) {
    // The change runs even with a bad build or member, so the caller's update isn't lost along
    // with the costume handling.
    if (change) change();
    return false;
  }
  char name[36];
  CPCModel::GetModelName(member, name);
  std::vector<CharaHandle> shown;
  CharaIterator it;
  if (name[0])
    for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
      CharaHandle h = 0;
      CharaIterator::GetHandle(&it, &h);
      const char* model = GetCharaModelName(&h);
      if (model && std::strcmp(model, name) == 0) shown.push_back(h);
    }
  constexpr int32_t kSlots[] = {2, 3};
  // Detaching has to precede change() and the selection below, because selecting overwrites the
  // entries that name the old parts.
  for (const CharaHandle& h : shown)
    for (int32_t s : kSlots) RemovePartyCostumePart(&build->equip, member, s, &h);
  if (change) change();
  bool ok = true;
  for (int32_t s : kSlots) ok = SelectPartyCostumePart(&build->equip, member, s, true) && ok;
  for (const CharaHandle& h : shown)
    for (int32_t s : kSlots) ok = SetPartyCostumePart(&build->equip, member, s, &h) && ok;
  return ok;
}

// ---- the process-wide build ------------------------------------------------

void CPCBuild::Init() {
  model.Init();
  equip.Init();
}
void CPCBuild::Term() {
  model.Term();
  equip.Term();
}
bool CPCBuild::PrepareMember(int32_t member, bool mode) {
  return model.BeginChange(member, mode) && equip.SelectCostume(member, mode);
}
bool CPCBuild::IsMemberReady(int32_t member) { return model.IsReady(member) && equip.IsCostumeLoaded(member); }
bool CPCBuild::CommitMember(int32_t member, bool mode) { return model.Commit(member, mode); }

CPCBuild* GetPartyModelSystem() { return &gBuild; }
void InitPartyModelSystem() { gBuild.Init(); }
void TermPartyModelSystem() { gBuild.Term(); }
void ResetPartyModelSystem(CPCBuild* build) {
  if (build) build->Term();
}

bool UpdatePartyModels(CPCBuild* build, bool mode) {
  return build && EveryMember([&](int32_t m) { return build->PrepareMember(m, mode); });
}
bool PollPartyModelChanges(CPCBuild* build) {
  return build && EveryMember([&](int32_t m) { return build->IsMemberReady(m); });
}
// Last of three stages: UpdatePartyModels starts the changes, PollPartyModelChanges is asked until
// it returns true, and this call then puts the new models in use.
bool CommitPartyModelChanges(CPCBuild* build, bool mode) {
  return build && EveryMember([&](int32_t m) { return build->CommitMember(m, mode); });
}

bool SetPartyMemberModel(CPCModel* model, int32_t member, const CharaHandle* character, bool mode) {
  if (!IsCharaValid(character)) return false;
  CPCModelSet* set = model->Set(member);
  // Loads and commits in one call, without polling IsReady. If the model is already current,
  // BeginChange loads nothing and Commit only drops the spare pack and serves waiting characters.
  if (!set || !model->BeginChange(member, true) || !set->Commit(true)) return false;
  char name[36];
  // The given character may not have shown the old model, and then isn't among the waiting ones,
  // so it is set by name here.
  return SetCharaModel(character, CPCModel::GetModelName(member, name), mode);
}

bool BuildPartyMemberModel(CPCBuild* build, int32_t member, const CharaHandle* character, bool mode) {
  if (!build || !IsCharaValid(character)) return false;
  const bool model = SetPartyMemberModel(&build->model, member, character, mode);
  // The costume is applied even if the model step failed; both results are taken before they are
  // combined.
  const bool costume = ApplyPartyCostume(&build->equip, member, character);
  return model && costume;
}
