// Gadget scripts: the DREMA program of an effect pack's "SCR" entry, owned
// by its effect object (a reference link counts it in the effect's
// reference count) and run one step per frame by "TaskWorkGadgetScript"
// while its owner is active, not stopped and not held by the pause.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/object/effect_link.h"
#include "script/drema/drema_runtime.h"

constexpr int kGadgetScriptPoolSize = 256;

// Create flag of value 2: load without starting the main instance.
constexpr uint32_t kGadgetScriptNoStart = 0x2;

struct GadgetScript {
  GadgetScript* next;
  GadgetScript* prev;
  EffectLink ownerLink;
  DremaHandle program;
  uint64_t owner;
  uint32_t flags;
};

// Empties the pool and list and starts the task (queue 1, priority 98).
void GadgetScriptInit();
// Null when the pool is full or the image is refused.
GadgetScript* GadgetScriptCreate(const void* image, size_t size, uint64_t owner, uint32_t flags);
void GadgetScriptDestroy(GadgetScript* script);
// The first script of an owner in list order.
void ReleaseGadgetScript(uint64_t owner);
void UpdateGadgetScript(uint64_t owner, int steps);
GadgetScript* FindGadgetScriptByInstance(DremaHandle instance);
// The owner of the script whose native command is running, 0 when none.
uint64_t GetCurrentGadgetScriptEffect();
// One pass of "TaskWorkGadgetScript".
void WorkGadgetScripts();
int GadgetScriptUsedCount();
// The first script of the list (creation order), null when none.
GadgetScript* GetGadgetScriptList();
