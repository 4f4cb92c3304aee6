// The demo battle data: "btl/BTL_PACK.dat" with the nine party characters'
// parameter sets and level table, their artes, skills and strategies, a few
// enemies in groups and encounters, hit reactions, effects, stages, an
// event, grades, voice actions, XTM tables and the script and definition
// archives; and the resident effect data "btl/BTL_EFFECT.dav".
#pragma once
#include "tools/writer_util.h"

namespace tools {

// `damaged`: the skill set's second record runs past its member.
Bytes DemoBtlPack(bool damaged = false);
Bytes DemoBtlEffectData();
// The demo pack's members, in member order (the writer's tests and the
// benchmarks build on them).
std::vector<Bytes> DemoBtlPackMembers(bool damaged = false);

}  // namespace tools
