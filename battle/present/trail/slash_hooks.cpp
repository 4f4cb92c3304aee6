/*
 * Fills the models' hook table with a create that hands out a CLocusSLEx as an opaque pointer, and
 * with hooks that cast this pointer back and forward to it until release deletes it.
 */
#include "battle/present/trail/slash_hooks.h"

#include "battle/present/trail/locus_sl.h"

namespace BTL {
namespace {

CLocusSLEx* Ex(void* set) { return static_cast<CLocusSLEx*>(set); }

}  // namespace

SlashTrailHooks MakeSlashTrailHooks() {
  SlashTrailHooks h;
  h.create = [](uint32_t drawValue) -> void* {
    auto* ex = new ("LOCUS", "CLocusSLEx") CLocusSLEx();
    // A failed allocation reaches the caller as a null handle; the other hooks use the handle
    // directly, so they need one that is not null.
    if (!ex) return nullptr;
    ex->Init();
    ex->SetDrawValue(int32_t(drawValue));
    return ex;
  };
  h.bind = [](void* set, const void* slashSet) { Ex(set)->SetSlashSet(static_cast<const uint8_t*>(slashSet)); };
  h.tick = [](void* set, float time) { Ex(set)->Tick(time); };
  h.attach = [](void* set, const void* model, const Matrix4* owner) { Ex(set)->Attach(model, owner); };
  h.detach = [](void* set, const void* model, const Matrix4* owner) { Ex(set)->Detach(model, owner); };
  h.draw = [](void* set) { Ex(set)->Draw(); };
  h.release = [](void* set) { delete Ex(set); };
  return h;
}

void InstallSlashTrailHooks() { SetSlashTrailHooks(MakeSlashTrailHooks()); }

}  // namespace BTL
