// The camera script commands.
#include "field/map/camera.h"

#include "base/bytes.h"
#include "field/map/scenario.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

// ---- script commands -----------------------------------------------------------

namespace {
using script::commands::Arg;
using script::commands::FloatArg;

Vec3 V(const float* p) { return Vec3{p[0], p[1], p[2]}; }

// Writes three floats, big-endian when InImage holds for the address and little-endian otherwise.
// An address without 12 writable bytes is skipped silently.
void Store(ScriptCall* c, uint64_t address, const Vec3& v) {
  uint8_t* p = script::commands::Writable(c, address, 12);
  if (p == nullptr) return;
  const float f[3] = {v.x, v.y, v.z};
  const bool big = script::commands::InImage(c, address);
  for (int i = 0; i < 3; ++i) big ? base::StoreF32BE(p + 4 * i, f[i]) : base::StoreF32LE(p + 4 * i, f[i]);
}

// On failure *out stays untouched, so the caller has to test the result before using it.
bool Load(ScriptCall* c, uint64_t address, Vec3* out) {
  const uint8_t* p = script::commands::Readable(c, address, 12);
  if (p == nullptr) return false;
  float f[3];
  script::commands::CopyWords<3>(c, address, p, f);
  *out = Vec3{f[0], f[1], f[2]};
  return true;
}

uint64_t CmdCrossfade(ScriptCall* c) {
  const float seconds = FloatArg(c, 0);
  if (seconds > 0.0f) {
    // The script is suspended only when the cross-fade did start. Zero, negative or NaN seconds
    // take the other branch.
    if (StartScreenCrossfade(seconds)) ScenarioSuspendValue(18, 0);
  } else {
    StopScreenCrossfade();
  }
  return 0;
}

// Shared body of both quake commands, which differ only in the slot. Arguments 0 to 2 are the
// shake values and 3 the duration; a duration that is not positive resets the slot.
uint64_t Quake(ScriptCall* c, int slot) {
  const float values[3] = {FloatArg(c, 0), FloatArg(c, 1), FloatArg(c, 2)};
  const float seconds = FloatArg(c, 3);
  if (seconds > 0.0f)
    StartCameraShake(slot, values, seconds);
  else
    ResetCameraSlots(slot);
  return 0;
}
uint64_t CmdQuake(ScriptCall* c) { return Quake(c, 0); }
uint64_t CmdQuake3d(ScriptCall* c) { return Quake(c, 1); }

uint64_t CmdWorldToScreen(ScriptCall* c) {
  Vec3 point, screen;
  // Argument 1 is the input and argument 0 the output. When the load or the projection fails, the
  // output keeps its old value.
  if (Load(c, script::commands::PointerArg(c, 1), &point) && CameraProjectPoint(gCurrentFieldCamera, &screen, point))
    Store(c, script::commands::PointerArg(c, 0), screen);
  return 0;
}

uint64_t CmdGetCameraAxis(ScriptCall* c) {
  Vec3 basis[3];
  CameraGetBasis(gCurrentFieldCamera, &basis[0], &basis[1], &basis[2]);
  // A zero argument skips that vector, so a script can ask for one axis alone.
  for (int k = 0; k < 3; ++k)
    if (Arg(c, k) != 0) Store(c, script::commands::PointerArg(c, k), basis[k]);
  return 0;
}

uint64_t CmdGetCameraPos(ScriptCall* c) {
  CameraView v;
  // Without a view block none of the three outputs is written.
  if (!CameraGetViewBlock(gCurrentFieldCamera, &v)) return 0;
  const Vec3 out[3] = {V(v.eye), V(v.look), V(v.up)};
  for (int k = 0; k < 3; ++k)
    if (Arg(c, k) != 0) Store(c, script::commands::PointerArg(c, k), out[k]);
  return 0;
}
}  // namespace

void RegisterCameraCommands() {
  script::RegisterCommand(215, CmdCrossfade);
  script::RegisterCommand(304, CmdQuake);
  script::RegisterCommand(515, CmdQuake3d);
  script::RegisterCommand(379, CmdWorldToScreen);
  script::RegisterCommand(562, CmdGetCameraAxis);
  script::RegisterCommand(577, CmdGetCameraPos);
}
