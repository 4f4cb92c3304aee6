// The nine playable characters' models: for every member the character
// pack of the model in use and, while a costume change is pending, the
// pack of the next model ("chara/%s.dat" with the member's model name);
// the swap on every live character that shows the old model; and the four
// costume parts of each member (attachment sets, or for slot 1 of members 1
// and 6 a texture variant).
//
// The members' status records belong to the game state, which installs
// the hook below; without it no member has a record (no model, no parts).
// Model names come from save data: a name that would leave "chara/"
// (separators, "..") or overflow the 36-byte field loads nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"

constexpr int32_t kPartyMemberCount = 9;

// What the party models read of a member's status record.
struct PartyMemberStatus {
  char modelName[36] = {};
  int32_t weaponAttachId = -1;  // attachment id of the weapon's item record, -1 none
  int32_t equipAttachId = -1;   // attachment id of the item in equipment slot 1, -1 none
  int32_t equipValue0 = -1;
  int32_t equipValue1 = -1;
  int32_t equip1 = 0;  // item id in equipment slot 1
};

struct CharaPartyHooks {
  // False when the member (1-9) has no status record.
  bool (*getStatus)(int32_t member, PartyMemberStatus* out) = nullptr;
};
void SetCharaPartyHooks(const CharaPartyHooks& hooks);

// A model file while it loads (read at once from the game files).
struct PartyModelData {
  void* data = nullptr;
  uint32_t size = 0;
  bool loaded = false;
  ~PartyModelData();
};

class CPCModelPack {
 public:
  CPCModelPack() : pack_(nullptr, 0, false, false) {}
  void Init(int32_t member);
  bool Load(bool mode);
  bool IsLoaded() const { return !data_ || data_->loaded; }
  bool Register();
  void Unregister();
  void Release();
  const char* name() const { return name_; }
  const CharaPack& pack() const { return pack_; }

 private:
  int32_t member_ = 0;
  char name_[36] = {};
  std::unique_ptr<PartyModelData> data_;
  CharaPack pack_;
  bool hasSource_ = false;
};

class CPCModelSet {
 public:
  void Init(int32_t member);
  void Release();
  bool IsCurrent() const;
  bool BeginChange(bool mode);
  bool IsReady() const;
  bool Commit(bool mode);
  const CPCModelPack* current() const { return current_; }
  const std::vector<CharaHandle>& waiting() const { return waiting_; }

 private:
  std::vector<CharaHandle> waiting_;
  CPCModelPack packA_, packB_;
  CPCModelPack* current_ = &packA_;
  CPCModelPack* next_ = &packB_;
  int32_t member_ = 0;
};

class CPCModel {
 public:
  void Init();
  void Term();
  bool BeginChange(int32_t member, bool mode);
  bool IsReady(int32_t member);
  bool Commit(int32_t member, bool mode);
  bool BeginChangeAll(bool mode);
  bool IsAllReady();
  bool CommitAll(bool mode);
  // The member's model name from the status record ("" without one).
  static const char* GetModelName(int32_t member, char (&out)[36]);
  CPCModelSet* Set(int32_t member) { return member >= 1 && member <= 9 ? &sets_[member - 1] : nullptr; }

 private:
  CPCModelSet sets_[kPartyMemberCount];
};

class CPCEquip {
 public:
  struct Entry {
    int32_t attachmentId = 0;
    char modelName[32] = {};
  };
  void Init();
  void Term() { ReleaseAll(); }
  static int32_t GetCostumePartId(int32_t member, int32_t slot);
  static bool IsTextureSlot(int32_t member, int32_t slot);
  bool IsCostumePartCurrent(int32_t member, int32_t slot);
  bool IsCostumePartLoaded(int32_t member, int32_t slot);
  void ReleaseCostumePart(int32_t member, int32_t slot);
  bool SelectCostume(int32_t member, bool mode);
  bool IsCostumeLoaded(int32_t member);
  bool ReleaseCostume(int32_t member);
  bool SelectAll(bool mode);
  bool IsAllLoaded();
  bool ReleaseAll();
  static bool ApplyCostumeTextures(int32_t member, int32_t slot, const CharaHandle* character);
  Entry* Get(int32_t member, int32_t slot);

 private:
  Entry entries_[kPartyMemberCount * 4];
};

struct CPCBuild {
  CPCModel model;
  CPCEquip equip;

  void Init();
  void Term();
  bool PrepareMember(int32_t member, bool mode);
  bool IsMemberReady(int32_t member);
  bool CommitMember(int32_t member, bool mode);
};

CPCBuild* GetPartyModelSystem();
void InitPartyModelSystem();
void TermPartyModelSystem();
void ResetPartyModelSystem(CPCBuild* build);
bool UpdatePartyModels(CPCBuild* build, bool mode);
bool PollPartyModelChanges(CPCBuild* build);
bool CommitPartyModelChanges(CPCBuild* build, bool mode);
bool BuildPartyMemberModel(CPCBuild* build, int32_t member, const CharaHandle* character, bool mode);
bool SetPartyMemberModel(CPCModel* model, int32_t member, const CharaHandle* character, bool mode);
bool SelectPartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, bool mode);
bool SetPartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, const CharaHandle* character);
bool RemovePartyCostumePart(CPCEquip* equip, int32_t member, int32_t slot, const CharaHandle* character);
bool ApplyPartyCostume(CPCEquip* equip, int32_t member, const CharaHandle* character);
bool RemovePartyCostume(CPCEquip* equip, int32_t member, const CharaHandle* character);
// An equipment change of the member's costume: costume slots 2 and 3 come
// off the live characters that show the member's model, `change` updates
// the status record, then the slots' new parts are selected (loaded at once)
// and put on those characters. False when a part failed to load or attach.
bool ChangePartyCostumeSlots(CPCBuild* build, int32_t member, const std::function<void()>& change);
// Replaces the textures of a texture-variant table's row for `key` (-1:
// the table's default); false for an unknown key or a bad handle.
bool ApplyPartyTextureVariant(int table, int32_t key, const CharaHandle* character);
