// Slash trail sets: motion trails shown only inside the time windows that
// an SL set of the battle data gives for the motion being played. A set
// belongs to one owner (one parent matrix); each window of each record
// makes one trail on the record's node key, whose visibility, strength,
// length and ribbon detail follow the window at the time it is ticked
// with (frames of the driving motion). A collection keeps one set per
// owner and hands them one SL set, draw value, colour and hidden flag. The
// handle twins (CLocusMHSL, CLocusMHSLEx) do the same over model-instance
// handles.
//
// SL records are data: only the windows that lie inside their record are
// read; a window value that is not a finite number hides its trail at
// strength 0, and lengths and subdivisions convert with saturation.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/present/trail/locus.h"

namespace BTL {

// SL record and window layout.
constexpr uint32_t kSlNodeKeyAt = 8;
constexpr uint32_t kSlWindowCountAt = 28;
constexpr uint32_t kSlWindowsAt = 32;
constexpr uint32_t kSlWindowBytes = 28;

// The windows of a record that lie inside it.
uint32_t SlUsableWindows(const uint8_t* record);

template <class Traits>
class CLocusSLT : public CBase {
 public:
  using Ref = typename Traits::Ref;
  struct Entry {
    uint32_t id;
    int32_t key;
    uint8_t active;
    const uint8_t* window;
  };

  CLocusSLT() = default;
  ~CLocusSLT() override;

  // The manager serves the handle twin (its own when none is given).
  void Init(const Matrix4* parent, KW::CRenderModelManager* manager = nullptr);
  void SetSlashSet(const uint8_t* set);
  const uint8_t* GetSlashSet() const { return view_.IsBound() ? view_.Set() : nullptr; }
  void Tick(float time);
  void Draw() { trails_.DrawAll(); }
  void AddModel(Ref model) { trails_.AddModel(model); }
  void RemoveModel(Ref model) { trails_.RemoveModel(model); }
  void RemoveAllModels() { trails_.RemoveAllModels(); }
  void SetParentMatrix(const Matrix4* m) { trails_.SetParentMatrix(m); }
  const Matrix4* GetParentMatrix() const { return trails_.GetParentMatrix(); }
  void SetDrawValue(int32_t v) { trails_.SetDrawValue(v); }
  int32_t GetDrawValue() const { return trails_.GetDrawValue(); }
  void SetColor(float r, float g, float b, float a) { trails_.SetColor(r, g, b, a); }
  void SetColorVec(const Vec4& c) { trails_.SetColorVec(c); }
  Vec4 GetColorVec() const { return trails_.GetColorVec(); }
  void SetHidden(uint8_t h) { hidden_ = h; }
  uint8_t GetHidden() const { return hidden_; }
  int GetModelCount() const { return trails_.GetModelCount(); }
  bool HasModel(Ref model) const;
  bool RebuildNeeded() const { return rebuild_ != 0; }
  void Clear();

  const std::vector<Entry>& Entries() const { return entries_; }
  CLocusMultiT<Traits>& Trails() { return trails_; }

 private:
  void Deactivate();
  void Rebuild();
  void UpdateEntries(float time);

  std::vector<Entry> entries_;
  CLocusMultiT<Traits> trails_;
  CKz5BtlFileSL view_;
  uint8_t rebuild_ = 0;
  uint8_t hidden_ = 0;
};

using CLocusSL = CLocusSLT<LocusByModel>;
using CLocusMHSL = CLocusSLT<LocusByInstance>;
extern template class CLocusSLT<LocusByModel>;
extern template class CLocusSLT<LocusByInstance>;

template <class Traits>
class CLocusSLExT : public CBase {
 public:
  using Ref = typename Traits::Ref;
  using Set = CLocusSLT<Traits>;

  CLocusSLExT() = default;
  ~CLocusSLExT() override;

  // The manager serves the handle twin (its own when none is given).
  void Init(KW::CRenderModelManager* manager = nullptr);
  void Attach(Ref model, const Matrix4* owner);
  void Detach(Ref model, const Matrix4* owner);
  void SetSlashSet(const uint8_t* set);
  const uint8_t* GetSlashSet() const { return set_; }
  void SetDrawValue(int32_t v);
  int32_t GetDrawValue() const { return drawValue_; }
  void SetColor(float r, float g, float b, float a);
  void SetColorVec(const Vec4& c) { SetColor(c.x, c.y, c.z, c.w); }
  void GetColor(float* r, float* g, float* b, float* a) const {
    *r = color_[0], *g = color_[1], *b = color_[2], *a = color_[3];
  }
  Vec4 GetColorVec() const { return {color_[0], color_[1], color_[2], color_[3]}; }
  const float* GetColorPtr() const { return color_; }
  void SetHidden(uint8_t h);
  uint8_t GetHidden() const { return hidden_; }
  void Tick(float time);
  void Draw();
  void Clear();
  void ClearAll() { Clear(); }

  const std::vector<Set*>& Members() const { return sets_; }

 private:
  std::vector<Set*> sets_;
  KW::CRenderModelManager* manager_ = nullptr;
  const uint8_t* set_ = nullptr;
  int32_t drawValue_ = 0;
  float color_[4] = {1, 1, 1, 1};
  uint8_t hidden_ = 0;
};
using CLocusSLEx = CLocusSLExT<LocusByModel>;
using CLocusMHSLEx = CLocusSLExT<LocusByInstance>;
extern template class CLocusSLExT<LocusByModel>;
extern template class CLocusSLExT<LocusByInstance>;

}  // namespace BTL
