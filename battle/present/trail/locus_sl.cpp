// Slash trail sets: building trails from the bound SL set and driving them
// from the motion time.
#include "battle/present/trail/locus_sl.h"
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace BTL {
namespace {

struct Window {
  float length, start, fullStart, fullEnd, end, cut;
  int32_t subdivisions;
  bool finite;
};

Window ReadWindow(const uint8_t* w) {
  Window o{BtlF32(w, 0), BtlF32(w, 4), BtlF32(w, 8), BtlF32(w, 12), BtlF32(w, 16), BtlF32(w, 20), BtlI32(w, 24), true};
  o.finite = std::isfinite(o.length) && std::isfinite(o.start) && std::isfinite(o.fullStart) &&
             std::isfinite(o.fullEnd) && std::isfinite(o.end) && std::isfinite(o.cut);
  return o;
}

}  // namespace

// The declared count is capped by the room behind the 32-byte header: a 60-byte record holds (60 -
// 32) / 28 = 1 window, even if it claims 1000. A null record or one shorter than its header gives
// 0, which also keeps the unsigned subtraction from wrapping.
uint32_t SlUsableWindows(const uint8_t* record) {
  if (!record) return 0;
  const uint32_t size = BtlLength(record);
  if (size < kSlWindowsAt) return 0;
  const uint32_t room = (size - kSlWindowsAt) / kSlWindowBytes;
  return std::min(BtlU32(record, kSlWindowCountAt), room);
}

// ---- CLocusSL ------------------------------------------------------------------------

template <class T>
CLocusSLT<T>::~CLocusSLT() {
  view_.Reset();
}

template <class T>
void CLocusSLT<T>::Init(const Matrix4* parent, KW::CRenderModelManager* manager) {
  Clear();
  rebuild_ = 0;
  trails_.Init(parent, manager);
  hidden_ = 0;
  entries_.reserve(16);
}

template <class T>
void CLocusSLT<T>::Clear() {
  trails_.Clear();
  entries_.clear();
}

template <class T>
bool CLocusSLT<T>::HasModel(Ref model) const {
  const auto& m = trails_.Models();
  return std::find(m.begin(), m.end(), model) != m.end();
}

template <class T>
void CLocusSLT<T>::SetSlashSet(const uint8_t* set) {
  // Sets are told apart by address, so new contents at the same address do not start a rebuild.
  if (set == GetSlashSet()) return;
  rebuild_ = 1;
  if (set)
    view_.Bind(set);
  else
    view_.Reset();
  // Old trails are not deleted at once: hidden, they take no new samples, and UpdateEntries
  // removes them when the samples they hold have aged out.
  Deactivate();
}

template <class T>
void CLocusSLT<T>::Deactivate() {
  for (Entry& e : entries_) {
    if (CLocus* t = trails_.FindTrail(e.id)) t->SetHidden(1);
    e.active = 0;
    e.window = nullptr;
  }
}

template <class T>
void CLocusSLT<T>::Rebuild() {
  if (!view_.IsBound()) return;
  for (uint32_t r = 0; r < view_.Count(); ++r) {
    const uint8_t* rec = view_.RecordByIndex(r);
    if (!rec || BtlLength(rec) < kSlWindowsAt) continue;
    const int32_t key = BtlI32(rec, kSlNodeKeyAt);
    const uint32_t windows = SlUsableWindows(rec);
    for (uint32_t w = 0; w < windows; ++w) {
      // Without a model that has the node the id is 0 and the window is passed over. It is not
      // tried again until another set is bound, so models must be added before the tick that
      // rebuilds.
      const uint32_t id = trails_.AddTrail(key);
      if (!id) continue;
      // The entry points into the bound set, so the caller's bytes must stay in place while it is
      // active.
      entries_.push_back(Entry{id, key, 1, rec + kSlWindowsAt + w * kSlWindowBytes});
      trails_.FindTrail(id)->SetHidden(1);
    }
  }
}

template <class T>
void CLocusSLT<T>::UpdateEntries(float t) {
  for (size_t i = 0; i < entries_.size();) {
    Entry& e = entries_[i];
    CLocus* trail = trails_.FindTrail(e.id);
    if (!e.active) {
      if (trail && trail->GetSampleCount() > 0) {
        ++i;
        continue;
      }
      if (trail) trails_.RemoveTrail(e.id);
      // i is not advanced here, because the next entry has moved into this place; e no longer
      // refers to the erased entry.
      entries_.erase(entries_.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
    if (!view_.IsBound() || !trail || !e.window) continue;
    const Window w = ReadWindow(e.window);
    // Length and subdivisions apply even to a window that is hidden just below, so samples already
    // taken go on ageing by its limit.
    trail->SetMaxAge(SaturateToInt(w.length));
    trail->SetSubdivisions(w.subdivisions < 0 ? 0u : uint32_t(w.subdivisions));
    if (!w.finite || !(w.start <= t && t <= w.end)) {
      trail->SetHidden(1);
      trail->SetIntensity(0.0f);
      continue;
    }
    // A cut of 0 means none. With a cut at 15 the trail still shows at 15 and hides after it,
    // though its strength is worked out all the same.
    trail->SetHidden(w.cut != 0.0f && t > w.cut ? 1 : hidden_);
    // With start 5, fullStart 8, fullEnd 12 and end 20, t = 6.5 gives 1.5 / 3 = 0.5 and t = 16
    // gives 1 - 4 / 8 = 0.5. The range test above keeps both divisors over 0; the finite check
    // catches differences too large for a float.
    float intensity = 1.0f;
    if (t < w.fullStart)
      intensity = (t - w.start) / (w.fullStart - w.start);
    else if (t > w.fullEnd)
      intensity = 1.0f - (t - w.fullEnd) / (w.end - w.fullEnd);
    trail->SetIntensity(std::isfinite(intensity) ? intensity : 0.0f);
  }
}

template <class T>
void CLocusSLT<T>::Tick(float time) {
  // Building waits for the tick so that models added after SetSlashSet still count; Attach gives
  // the set before the model.
  if (rebuild_) {
    rebuild_ = 0;
    Rebuild();
  }
  // Visibility for this time is settled before sampling, so a trail can take a sample on the very
  // tick its window opens.
  UpdateEntries(time);
  trails_.SampleAll();
}

// ---- CLocusSLEx ----------------------------------------------------------------------

template <class T>
CLocusSLExT<T>::~CLocusSLExT() {
  Clear();
}

template <class T>
void CLocusSLExT<T>::Init(KW::CRenderModelManager* manager) {
  Clear();
  manager_ = T::Manager(manager);
  set_ = nullptr;
  drawValue_ = 0;
  color_[0] = color_[1] = color_[2] = color_[3] = 1.0f;
  hidden_ = 0;
  sets_.reserve(16);
}

template <class T>
void CLocusSLExT<T>::Attach(Ref model, const Matrix4* owner) {
  if (!model) return;
  for (Set* s : sets_) {
    if (s->GetParentMatrix() == owner) {
      s->AddModel(model);
      return;
    }
  }
  auto* s = new ("LOCUS", T::SetLabel()) Set();
  if (!s) return;
  s->Init(owner, manager_);
  // This must follow Init, which would drop the rebuild asked for here. The values kept by the
  // collection bring a late set level with the others.
  if (set_) s->SetSlashSet(set_);
  s->SetDrawValue(drawValue_);
  s->SetColor(color_[0], color_[1], color_[2], color_[3]);
  s->SetHidden(hidden_);
  s->AddModel(model);
  sets_.push_back(s);
}

template <class T>
void CLocusSLExT<T>::Detach(Ref model, const Matrix4* owner) {
  for (size_t i = 0; i < sets_.size(); ++i) {
    Set* s = sets_[i];
    if (s->GetParentMatrix() != owner) continue;
    s->RemoveModel(model);
    // A set goes with its last model; owners are matched by address, not by matrix value.
    if (s->GetModelCount() == 0) {
      delete s;
      sets_.erase(sets_.begin() + std::ptrdiff_t(i));
    }
    return;
  }
}

template <class T>
void CLocusSLExT<T>::SetSlashSet(const uint8_t* set) {
  set_ = set;
  for (Set* s : sets_) s->SetSlashSet(set);
}

template <class T>
void CLocusSLExT<T>::SetDrawValue(int32_t v) {
  drawValue_ = v;
  for (Set* s : sets_) s->SetDrawValue(v);
}

template <class T>
void CLocusSLExT<T>::SetColor(float r, float g, float b, float a) {
  color_[0] = r, color_[1] = g, color_[2] = b, color_[3] = a;
  for (Set* s : sets_) s->SetColor(r, g, b, a);
}

template <class T>
void CLocusSLExT<T>::SetHidden(uint8_t h) {
  hidden_ = h;
  for (Set* s : sets_) s->SetHidden(h);
}

template <class T>
void CLocusSLExT<T>::Tick(float time) {
  for (Set* s : sets_) s->Tick(time);
}

template <class T>
void CLocusSLExT<T>::Draw() {
  for (Set* s : sets_) s->Draw();
}

template <class T>
void CLocusSLExT<T>::Clear() {
  for (Set* s : sets_) delete s;  // each clears its trails as it goes
  sets_.clear();
}

template class CLocusSLT<LocusByModel>;
template class CLocusSLT<LocusByInstance>;
template class CLocusSLExT<LocusByModel>;
template class CLocusSLExT<LocusByInstance>;

}  // namespace BTL
