// The unit's five scheduler tasks on queue 1 and the per-frame steps they
// run: pause synchronisation, movement (gravity, friction, hover), colour
// and fade, and the turn rate the character object is given. The tasks do
// nothing while the unit is inactive (unit id 0).
#pragma once
#include <cstdint>

#include "engine/task.h"

struct FootContact;

namespace BTL {

class CBtlUnitChara;
class CBtlUnitBase;

struct UnitTaskSpec {
  const char* name;
  int32_t priority;
};
// In creation order: first, pre, pre (ignoring pause), pre-TL, post-TL.
constexpr UnitTaskSpec kUnitTasks[5] = {
    {"CBtlUnitChara::TaskWorkIgnorePauseFirst", 126}, {"CBtlUnitChara::TaskWorkPre", 32},
    {"CBtlUnitChara::TaskWorkIgnorePausePre", 32},    {"CBtlUnitChara::TaskWorkIgnorePausePreTL", 23},
    {"CBtlUnitChara::TaskWorkIgnorePausePostTL", 21},
};

// True when the unit flies (parameter record word +92) or levitates, is
// alive and not in action state 2, 3, 19-22 or 25-29.
bool IsFreeState(const CBtlUnitChara& u);
// Stopped := any freeze bit 0-4; while stopped the movement task is
// inactive and the AI and arte runners are paused.
bool StepPause(CBtlUnitBase& u);
// Last frame's body pushes (the push offset) moved into the unit's and its
// character object's position, the offset cleared; the unit's own move of
// the frame, measured from the pushed position, leaves the push out.
void ApplyPush(CBtlUnitChara& u);
// The pushes applied, gravity and acceleration, friction on the ground or
// free, hover.
void StepMovement(CBtlUnitChara& u);
// The movement task's other steps: the AI runner enabled while the unit may
// think (parameter 178), the rotation offsets decayed (an offset not above
// its decay becomes 0), enmity aged and the push-exempt list pruned.
void StepThink(CBtlUnitBase& u);
// Arte runner upkeep: a stop asked for once the arte script has set the
// finished flag; a queued arte's script (named by its MA record) loaded
// once no event runs there, and the queue cleared.
void StepArteRunner(CBtlUnitBase& u);
// Edge byte: for units of control mode 0 or 1, set within 300 of the stage
// radius; clear for the others.
void StepEdge(CBtlUnitBase& u);
// Equipment ailments while alive: item 502 in slot 4 keeps battle-time
// ailment bit 32, item 503 bits 1, 2, 4, 16, 32 and 64 (none during a
// tutorial run); in battle state 3 the equipment bytes follow slot 4.
void StepEquipment(CBtlUnitBase& u);
// Brightness 0.625 for every unit but the one a choosing unit points at
// (pulsing), then the fade by 1/(fade length) a frame towards hidden
// (hide request or vanish flag) or shown.
void StepColour(CBtlUnitChara& u, int32_t battleFrame);
// The speed factor of the character-object update: the move speed factor,
// and in the moving action states (7, 8, 23, 24, 35) the record's pad
// factors (+28 walking, +32 the others) for pad-controlled units, the
// status's speed value / 9000, the side gauge levels' bonus, ailment slots
// 26 (faster) and 27 (slower) by their values, skills 179 and 308.
float UnitSpeedFactor(CBtlUnitBase& u);
// The character-object part of a frame, run while pausing too: the
// player's unit followed by the game (outside system flag 3), colour and
// fade, the edge byte, the main colour, the motion rate, velocity and turn
// given to the object, the unit's spheres entered for this frame's hits.
void StepCharaUpdate(CBtlUnitBase& u);
// What a spawn runs once so that the unit's first frame is consistent: the
// character-object part of a frame, then the read-back.
void StepSpawnFrame(CBtlUnitBase& u);
// Turn rate without rotation offsets: pi / (record +44) x s x 60.
float UnitTurnRate(const CBtlUnitChara& u, float speedFactor);
// Hide request 0 while the current camera's focus lies inside the unit's
// bounding box grown by 1.5 (units with parameter 92 only; cleared for the
// others); nothing without a valid camera.
void StepCameraInside(CBtlUnitChara& u);
// The character in the stencil order only while it is in front of the
// camera (screen depth above 0): taken out and entered again every frame.
void StepStencilOrder(CBtlUnitChara& u);
// The character flags the unit drives every frame: 17 while none of the
// three request bytes before the hide requests is set, 6 while parameter
// 196 is clear, 16 while the unit turns freely (pad-controlled, without a
// target, stepping, or moving under control mode 2 or 3), 23 under ailment
// bit 8, 22 while a time stop runs that the unit is not frozen out of
// (freeze bit 3 clear).
void StepCharaFlags(CBtlUnitBase& u);
// A unit linked to another (parameter 184) rides on its bone (parameter
// 185, else the root, else nothing): the object's matrix, position and
// angles from the bone, no turning, speed, acceleration, rotation offsets
// or speed read-back.
void StepLink(CBtlUnitBase& u);
// Character flag 8 and the look-at: a unit whose record has a look-at word
// (+108) looks at its target's first body point (50 lower; 200 above the
// root without one) while standing, walking, running, approaching or in
// action state 32.
void StepLookAt(CBtlUnitBase& u);
// Face motions: eyes closed ("E_CLOSE" on layer 1) in action state 22, and
// the talking face ("TALK_S1") while a line above priority 2 plays on the
// unit's voice track; nothing in battle state 11.
void StepFaceMotion(CBtlUnitBase& u);
// The bones of the unit's bone-hide list hidden on its skeleton.
void StepBoneHide(CBtlUnitChara& u);
// The stage-boundary ring (outside system flag 3, while it is live and the
// configuration shows it): turned by pi/2 plus the unit's height about the
// vertical axis and lifted by 1; its alpha rises by 0.05 a frame near the
// stage edge (no mystic arte suspending) and falls by 0.05 otherwise,
// hidden (0x20) once it would fall below 0; stored times the unit's alpha.
void StepLineGadget(CBtlUnitBase& u);
// The footstep callback of a unit's character (the unit id as the value):
// nothing in battle states 0, 4, 5, 9, 10, 12, for a unit gone, with
// parameter 144 clear or a record footstep effect (+116) of -1; effect 0
// plays the ordinary footstep, another the effect (variation +120) once
// at the contact point.
void UnitFootstep(const FootContact* record, uint64_t value);

}  // namespace BTL
