// Emitter definitions and the per-frame spawning of bursts.
#include "gfx/render/particles/particle_emitter.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "gfx/model/material_anim_set.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/mesh/particle_emitter.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/particles/render_worker.h"

namespace gfx::render::particles {
namespace {

// Holds the last key handed out. It is atomic, so emitters initialised on different threads still
// draw different keys.
std::atomic<uint32_t> gOwnerKeys{0};

// An interval whose draws never bring the countdown above 0 gives up after
// this many additions; a burst larger than this is cut.
constexpr int kMaxIntervalDraws = 1000;
constexpr int kMaxBurst = 65536;

// These readers take a byte offset into the record and check no bounds. They may be used on the
// fixed part only after ReadEmitterRecord has accepted the record.
float F32(const uint8_t* def, uint32_t at) { return base::LoadF32LE(def + at); }
uint32_t U32(const uint8_t* def, uint32_t at) { return base::LoadU32LE(def + at); }
int32_t I32(const uint8_t* def, uint32_t at) { return int32_t(base::LoadU32LE(def + at)); }
Vec3 V3(const uint8_t* def, uint32_t at) { return Vec3{F32(def, at), F32(def, at + 4), F32(def, at + 8)}; }

// Row 3 holds the translation. Clearing it leaves rotation and scale, so the matrix turns
// directions without shifting them.
void DropTranslation(Matrix4* m) { m->m[3][0] = m->m[3][1] = m->m[3][2] = 0.0f; }

}  // namespace

// fetch_add returns the old value, so adding 1 gives this caller's key. When the counter wraps
// from 0xFFFFFFFF the sum is 0, and a second draw skips it, giving 1.
uint32_t NextOwnerKey() {
  uint32_t key = gOwnerKeys.fetch_add(1) + 1;
  if (key == 0) key = gOwnerKeys.fetch_add(1) + 1;
  return key;
}
// The next key is one above the value stored here; storing 0xFFFFFFFF exercises the wrap and
// yields key 1.
void SetOwnerKeyCounter(uint32_t value) { gOwnerKeys.store(value); }

// Checks the record from the outside in: head, total size, fixed part, counts, then tables. Each
// read therefore rests on a size already checked. Errors carry the byte offset of the offending
// field.
base::Result<EmitterRecordLayout> ReadEmitterRecord(base::ByteView record, uint32_t version) {
  auto bad = [](const char* what, size_t at) { return base::Error::At(what, at); };
  base::ByteReader head(record);
  head.Skip(4, "emitter record head");
  EmitterRecordLayout l;
  l.recordBytes = head.U32("emitter record size");
  if (!head.ok()) return bad("emitter record shorter than its head", 0);
  if (l.recordBytes > record.size()) return bad("emitter record size runs past its block", 4);
  l.fixedBytes = version >= 3 ? kEmitterFixedBytesV3 : kEmitterFixedBytesV2;
  if (l.fixedBytes > l.recordBytes) return bad("emitter record smaller than its fixed part", 4);
  // The reader sees only the fixed part, so a count can't be picked up from the points or keys
  // behind it.
  base::ByteReader fields(record.Sub(0, l.fixedBytes));
  fields.Seek(32, "point count");
  l.points = fields.I32("point count");
  fields.Seek(200, "key counts");
  l.sizeKeys = fields.I32("size key count");
  l.colorKeys = fields.I32("colour key count");
  // Must come before the widening below: -1 would turn into a huge unsigned value, and the wrapped
  // product could make the table size look small.
  if (l.points < 0) return bad("negative emitter point count", 32);
  if (l.sizeKeys < 1 || l.sizeKeys > kParticleMaxKeys) return bad("emitter size key count outside 1..5", 200);
  if (l.colorKeys < 1 || l.colorKeys > kParticleMaxKeys) return bad("emitter colour key count outside 1..5", 204);
  // Summed in 64 bits because a large point count times the point size can exceed 32 bits.
  const uint64_t tables = uint64_t(l.points) * kEmitterPointBytes + uint64_t(l.sizeKeys) * kParticleSizeKeyBytes +
                          uint64_t(l.colorKeys) * kParticleColorKeyBytes;
  // The subtraction can't wrap, as the fixed part was found to fit above. Bytes left over behind
  // the tables are accepted.
  if (tables > l.recordBytes - l.fixedBytes) return bad("emitter points and keys run past the record", l.fixedBytes);
  return l;
}

namespace {

// ---- the operations behind the model code's calls ----------------------------------

EmitterState* S(void* work) { return static_cast<EmitterState*>(work); }

// Builds the state inside the caller's storage, which must be large enough and aligned for an
// EmitterState. The last argument is handed on as the record version.
void OpInit(const void* record, void* work, uint32_t layout) {
  ParticleEmitter::Init(new (work) EmitterState{}, record, layout);
}
void OpSetSystem(void* work, void* system) { ParticleEmitter::SetSystem(S(work), static_cast<RenderWorker*>(system)); }
void OpUpdate(void* work, float dt, const Matrix4* world, const void* materials, int row, const void* skeleton,
              int bone, uint32_t firstFrame) {
  ParticleEmitter::Update(S(work), dt, world, static_cast<const MaterialAnimSet*>(materials), row,
                          static_cast<const Skeleton*>(skeleton), bone, firstFrame);
}
void OpKill(void* work) { ParticleEmitter::KillParticles(S(work)); }
int OpCount(void* work) { return ParticleEmitter::CountParticles(S(work)); }
bool OpHas(void* work) { return ParticleEmitter::HasParticles(S(work)); }
void OpPause(void* work, bool on) { on ? ParticleEmitter::Pause(S(work)) : ParticleEmitter::Resume(S(work)); }
void OpHide(void* work, bool on) { on ? ParticleEmitter::Hide(S(work)) : ParticleEmitter::Show(S(work)); }
void OpColor(void* work, float r, float g, float b, float a) { ParticleEmitter::SetColor(S(work), r, g, b, a); }
// Sets the base burst size, whereas OpCount reports the particles that are alive.
void OpCount2(void* work, int n) { ParticleEmitter::SetCount(S(work), n); }
void OpInterval(void* work, float v) { ParticleEmitter::SetInterval(S(work), v); }
void OpSizeScale(void* work, float v) { ParticleEmitter::SetSizeScale(S(work), v); }
void OpRate(void* work, float v) { ParticleEmitter::SetRate(S(work), v); }
void OpOverlay(void* work, int on) { ParticleEmitter::SetOverlay(S(work), on != 0); }
// Removes this emitter's particles by key and accepts a null state. Homing particles hold a
// pointer into the state, so this has to run before its storage is reused.
void OpRelease(void* work) {
  EmitterState* s = S(work);
  if (s && s->worker) s->worker->KillByOwner(s->ownerKey);
}
void* SourceA() { return GetRenderWorker(); }
// Gives null until the pool is initialised, while SourceA returns its worker without that check.
void* SourceB() {
  RenderWorker* pool = GetModelEffectPool();
  return pool->IsInitialised() ? pool : nullptr;
}

}  // namespace

void InstallParticleEmitterOps() {
  // The initialiser is positional. Several entries share a signature, such as pause and hide or
  // interval and rate, so swapping two would still compile.
  ParticleEmitter::InstallOps(ParticleEmitter::Ops{OpInit, OpSetSystem, OpUpdate, OpKill, OpCount, OpHas, OpPause,
                                                   OpHide, OpColor, OpCount2, OpInterval, OpSizeScale, OpRate,
                                                   OpOverlay, OpRelease, SourceA, SourceB});
}

}  // namespace gfx::render::particles

namespace ParticleEmitter {

using gfx::render::particles::EmitterRecordLayout;
using gfx::render::particles::F32;
using gfx::render::particles::I32;
using gfx::render::particles::ParticleRandom;
using gfx::render::particles::U32;
using gfx::render::particles::V3;

// The record is referenced, not copied: it must outlive the state and be writable, since the
// random seed lives in it. A null or refused record leaves the defaults in place and the emitter
// inactive.
void Init(EmitterState* s, const void* record, uint32_t version) {
  *s = EmitterState{};
  s->tint[0] = s->tint[1] = s->tint[2] = s->tint[3] = 1.0f;
  s->sizeScale = 1.0f;
  s->rate = 1.0f;
  s->targetBone = -1;
  s->targetIndex = -1;
  // Taken before the record is looked at, so even an inactive emitter has its own key and its kill
  // or pause calls can't hit another's particles.
  s->ownerKey = gfx::render::particles::NextOwnerKey();
  MtxIdentity(&s->boneWorld);
  MtxIdentity(&s->emission);
  MtxIdentity(&s->rotation);
  s->worker = GetRenderWorker();
  if (!record) return;
  const uint8_t* d = static_cast<const uint8_t*>(record);
  // The view's length is the record's own size word, so the caller must supply at least that many
  // readable bytes.
  const base::Result<EmitterRecordLayout> layout =
      gfx::render::particles::ReadEmitterRecord(base::ByteView(d, base::LoadU32LE(d + 4)), version);
  if (!layout.ok()) return;  // refused: emits nothing
  const EmitterRecordLayout& l = layout.value();
  s->def = d;
  s->version = version;
  s->points = d + l.fixedBytes;
  s->pointCount = l.points;
  s->sizeKeyCount = l.sizeKeys;
  s->colorKeyCount = l.colorKeys;
  // A seed of 0 means unseeded, and the new seed is written into the record itself. Emitters
  // sharing a record therefore draw from one continuing sequence.
  if (U32(d, 96) == 0) base::StoreU32LE(const_cast<uint8_t*>(d) + 96, RandNext());
  s->count = I32(d, 80);
  s->interval = F32(d, 88);
  // Older records keep the defaults for these settings; the target bone, for instance, stays at
  // -1, which turns the homing lookup off.
  if (version >= 3) {
    s->falloffBase = F32(d, 276);
    s->falloffSpread = F32(d, 280);
    s->localSpace = U32(d, 284) != 0;
    s->overlay = U32(d, 288) != 0;
    s->fixedAngle = U32(d, 292) != 0;
    s->trailAligned = U32(d, 296) != 0;
    s->homing = U32(d, 300) != 0;
    s->homingPercent = F32(d, 304);
    s->targetBone = I32(d, 308);
  }
  const Vec3 base = V3(d, 112), extent = V3(d, 124);
  // Shape 2 in local space has its directions turned a quarter about x: a base of (0, 1, 0)
  // becomes (0, 0, -1). The extent's signs differ from the base's, which only mirrors a spread
  // that is scaled by signed draws.
  if (s->localSpace && U32(d, 28) == 2) {
    s->dirBase = Vec3{base.x, base.z, -base.y};
    s->dirExtent = Vec3{extent.x, -extent.z, extent.y};
  } else {
    s->dirBase = base;
    s->dirExtent = extent;
  }
  // Set last, so every early return above leaves an emitter that Update skips.
  s->valid = 1;
}

// Refreshes the matrices, runs the countdown and spawns at most one burst per call. A dt of 0
// returns before any of this, so the matrices keep their previous values too.
void Update(EmitterState* s, float dt, const Matrix4* world, const MaterialAnimSet* materials, int row,
            const Skeleton* skeleton, int bone, uint32_t firstFrame) {
  if (!s->valid || dt == 0.0f) return;
  RenderWorker* worker = s->worker;
  const uint8_t* d = s->def;
  Matrix4 w;
  if (world) {
    w = *world;
  } else {
    MtxIdentity(&w);
  }
  Matrix4 boneMatrix;
  MtxIdentity(&boneMatrix);
  Vec3 boneScale{1, 1, 1};
  Quat q{0, 0, 0, 1};
  Matrix4 parentTurn;
  MtxIdentity(&parentTurn);
  bool overridden = false;
  if (skeleton) {
    skeleton->GetBoneMatrix(&boneMatrix, bone);
    skeleton->GetBoneLocalScale(&boneScale, bone);
    skeleton->GetBoneLocalRotation(&q, bone);
    const int parent = skeleton->GetBoneParent(bone);
    // A root bone has no parent, so its turn stays the identity.
    if (parent >= 0) {
      skeleton->GetBoneMatrix(&parentTurn, parent);
      gfx::render::particles::DropTranslation(&parentTurn);
    }
    // Bit 0 of the bone flags holds back spawning, but the matrices below are still refreshed for
    // particles already alive.
    overridden = (skeleton->GetBoneFlags(bone) & 1) != 0;
  }
  Matrix4 worldTurn = w;
  gfx::render::particles::DropTranslation(&worldTurn);
  Matrix4 rotation;
  MtxRotationQuat(&rotation, &q);
  // Vectors are rows here, so the product applies the bone's own rotation first, then the parent's
  // turn, then the world's.
  MtxMultiply(&rotation, &rotation, &parentTurn);
  MtxMultiply(&rotation, &rotation, &worldTurn);
  // Without a resolved target bone, homing particles head for the world matrix's position.
  Vec3 target{w.m[3][0], w.m[3][1], w.m[3][2]};
  if (s->homing && s->targetBone != -1 && skeleton) {
    // The search runs once per Init. A miss is remembered as well, so a bone that is absent isn't
    // looked up every frame.
    if (!s->targetResolved) {
      s->targetIndex = skeleton->FindBone(uint32_t(s->targetBone), -1);
      s->targetResolved = 1;
    }
    if (s->targetIndex >= 0) {
      Matrix4 t;
      skeleton->GetBoneMatrix(&t, s->targetIndex);
      MtxMultiply(&t, &t, &w);
      target = Vec3{t.m[3][0], t.m[3][1], t.m[3][2]};
    }
  }
  {
    // The worker copies these at its snapshot, under the same lock.
    Mutex* lock = worker && worker->IsInitialised() ? worker->ListLock() : nullptr;
    if (lock) MutexLock(lock);
    s->spawnedThisFrame = 0;
    MtxMultiply(&s->boneWorld, &boneMatrix, &w);
    s->rotation = rotation;
    s->target = target;
    s->emission = s->boneWorld;
    gfx::render::particles::DropTranslation(&s->emission);
    if (lock) MutexUnlock(lock);
  }
  if (overridden) {
    // With the countdown at 0, the first update after the flag clears spawns at once instead of
    // waiting out an old interval.
    s->countdown = 0.0f;
    return;
  }
  // Set as soon as the bone lets the emitter run, even when the countdown then holds the burst
  // back.
  s->spawnedThisFrame = 1;
  s->countdown -= dt;
  if (s->countdown > 0.0f) return;

  // Works on a copy of the seed. Each exit from here on stores it back, otherwise the next update
  // would repeat the same draws.
  uint32_t state = U32(d, 96);
  const float intervalSpread = F32(d, 92);
  if (s->interval == 0.0f && intervalSpread == 0.0f) {
    s->countdown = 0.0f;
  } else {
    int draws = 0;
    // Skips over missed intervals without making up their bursts. With interval 0.1, no spread and
    // a countdown of -0.25, three additions reach 0.05 and a single burst follows.
    while (s->countdown < 0.0f && draws++ < gfx::render::particles::kMaxIntervalDraws)
      s->countdown += ParticleRandom(&state) * intervalSpread + s->interval;
    if (!(s->countdown >= 0.0f)) s->countdown = 0.0f;  // never positive (or NaN): interval 0
  }

  // A count of 10 with a variation of 4 and a draw of -0.5 gives 8. The negated test below also
  // turns away NaN.
  const float burst = ParticleRandom(&state) * float(I32(d, 84)) + float(s->count);
  if (!(burst >= 1.0f)) {
    base::StoreU32LE(const_cast<uint8_t*>(d) + 96, state);
    return;
  }
  // Compared as a float first, because converting a value too large for int is undefined.
  const int n = burst < float(gfx::render::particles::kMaxBurst) ? int(burst) : gfx::render::particles::kMaxBurst;
  const uint32_t shape = U32(d, 28);
  const bool dirFromPoint = U32(d, 36) != 0;
  const float divisor = F32(d, 40);
  const float ratio = divisor == 0.0f ? 1.0f : F32(d, 44) / divisor;
  const bool dirFromShape = U32(d, 52) != 0;
  const bool follow = d[235] != 0;
  const ParticleTextureAnim anim{U32(d, 216), F32(d, 220), U32(d, 228)};
  // The tables lie back to back behind the fixed part: points, size keys, colour keys.
  // ReadEmitterRecord checked their total size in Init.
  const uint8_t* sizeKeys = s->points + size_t(s->pointCount) * gfx::render::particles::kEmitterPointBytes;
  const uint8_t* colorKeys = sizeKeys + size_t(s->sizeKeyCount) * kParticleSizeKeyBytes;
  const float cone = F32(d, 156);
  const auto u = [&state] { return ParticleRandom(&state); };

  for (int i = 0; i < n; ++i) {
    // Draws go into named variables one at a time, which fixes their order and keeps a seed's
    // sequence reproducible.
    const float u1 = u(), u2 = u(), u3 = u();
    const Vec3 r{u1 * s->dirExtent.x, u2 * s->dirExtent.y, u3 * s->dirExtent.z};
    Vec3 p0{s->dirBase.x + r.x, s->dirBase.y + r.y, s->dirBase.z + r.z};
    Vec3 dv{0, 0, 0};
    float phi = 0.0f;
    // Shape 0 fills a cube around the emitter, with one unscaled draw per axis.
    if (shape == 0) {
      const float a = u(), b = u(), c = u();
      dv = Vec3{a, b, c};
    } else if (shape == 1) {
      // Draws are signed, so multiplying by pi covers the full circle.
      phi = u() * kPi;
      const float e = u();
      // e is the height on a unit sphere and f the matching circle radius. g then pushes the point
      // outward: ratio 1 and a draw of 0.5 give radius 2.
      const float f = std::sqrt(std::fmax(0.0f, 1.0f - e * e));
      const float g = (std::fabs(u()) + 0.5f) * ratio + 1.0f;
      dv = Vec3{std::cos(phi) * f * g, std::sin(phi) * f * g, e * g};
    } else if (shape == 2) {
      phi = u() * kPi;
      // Shape 2 is a ring about the y axis whose radius runs from 1 to 1 + ratio; ratio 0.5 and a
      // draw of 0.4 give 1.2. The height is a plain draw.
      const float g = std::fabs(u()) * ratio + 1.0f;
      const float y = u();
      dv = Vec3{std::sin(phi) * g, y, std::cos(phi) * g};
    } else {
      const float pick = std::fabs(u()) * float(s->pointCount);
      const int at = pick < float(s->pointCount) ? int(pick) : 0;  // |u| of 1 would be one past the end
      // Index 0 reads nothing from the table, so an empty point table spawns around the emitter's
      // origin.
      if (at > 0) {
        const uint8_t* p = s->points + size_t(at) * gfx::render::particles::kEmitterPointBytes;
        dv = V3(p, 0);
        if (dirFromPoint) {
          const Vec3 dir = V3(p, 12);
          // The point's own direction replaces the base direction, but the random spread stays.
          p0 = Vec3{dir.x + r.x, dir.y + r.y, dir.z + r.z};
        }
      }
      const float a = u(), b = u(), c = u();
      dv = Vec3{dv.x + a, dv.y + b, dv.z + c};
    }
    // p0 isn't normalised, so its length scales the speed as well. A base of 4, spread of 1 and
    // draw of -0.5 give a speed of 3.5.
    const float speed = u() * F32(d, 144) + F32(d, 140);
    Vec3 vel{p0.x * speed, p0.y * speed, p0.z * speed};
    if (dirFromShape && shape == 1) {
      // Sends the particle straight out from the centre through its spawn point; p0 no longer
      // matters.
      Vec3NormalizeFast(&vel, &dv);
      vel = Vec3{vel.x * speed, vel.y * speed, vel.z * speed};
    } else if (dirFromShape && shape == 2) {
      const float a = u(), b = u(), c = u();
      // The cone opens around -y, using the same angle as the ring position. With no spread, a
      // cone of 0 gives (0, -1, 0), and a quarter turn points outward along the ring's radius.
      Vec3 v{a * r.x + std::sin(cone) * std::sin(phi), b * r.y - std::cos(cone),
             c * r.z + std::sin(cone) * std::cos(phi)};
      Vec3NormalizeFast(&v, &v);
      vel = Vec3{v.x * speed, v.y * speed, v.z * speed};
    }
    Vec3 pos = dv;
    // A following particle keeps emitter-space coordinates and is given the full bone matrix; the
    // others are placed in the world now and get only its turn and scale.
    if (!follow) Vec3TransformPoint(&pos, &dv, &s->boneWorld);
    // Only half of the spread is applied to each side: 2 with a spread of 1 gives lifetimes from
    // 1.5 to 2.5.
    const float life = u() * (F32(d, 152) * 0.5f) + F32(d, 148);

    // Comes after the draws above, so they advance the seed even while no worker is running.
    if (!worker || !worker->IsInitialised()) continue;
    // Held to the end of the iteration, so the worker's snapshot can't copy an entry that Spawn
    // has made but the lines below haven't finished.
    MutexGuard g(worker->ListLock());
    ParticleEntry* e =
        worker->Spawn(firstFrame, life, &pos, &vel, follow ? &s->boneWorld : &s->emission, materials, uint32_t(row),
                      &anim, s->ownerKey, follow, &boneScale, &s->rotation, s->localSpace != 0, nullptr);
    // A refused spawn drops just this particle; the guard releases the lock and the loop goes on.
    if (!e) continue;
    e->rate = s->rate;
    e->SetTint(s->tint[0], s->tint[1], s->tint[2], s->tint[3]);
    e->SetSizeKeys(s->sizeKeyCount, sizeKeys, &state, s->sizeScale);
    e->SetColorKeys(s->colorKeyCount, colorKeys, &state);
    e->acceleration = V3(d, 100);
    e->SetEmitting(d[232] != 0, F32(d, 240), F32(d, 236));
    e->SetOrbit(d[233] != 0, d[234] != 0, &state, F32(d, 244), F32(d, 248), F32(d, 252), F32(d, 256), F32(d, 260),
                F32(d, 264), F32(d, 268), F32(d, 272));
    e->SetSpeedFalloff(&state, s->falloffBase, s->falloffSpread);
    e->overlay = s->overlay;
    // Trail alignment takes precedence: such a particle gets neither a start angle nor a spin from
    // here.
    if (s->trailAligned) {
      e->trailAligned = 1;
    } else if (U32(d, 164) != 0) {
      const float start = u() * F32(d, 172) + F32(d, 168);
      if (!s->fixedAngle) {
        const float end = u() * F32(d, 180) + F32(d, 176);
        // Spreads the turn over the whole life: start 0, end 3 and life 2 give -1.5. A fixed angle
        // skips this and also uses one draw fewer.
        e->SetSpin(-(end - start) / life);
      }
      e->rotationAngle = start;
      e->rotating = 1;
    } else {
      e->SetSpin(-F32(d, 160) / life);
    }
    if (s->homing) {
      e->homing = 1;
      // Points into the state, so each Update moves the goal of particles already in flight. The
      // state must stay at its address while they live.
      e->homingTarget = &s->target;
      e->homingFraction = s->homingPercent / 100.0f;
    }
  }
  base::StoreU32LE(const_cast<uint8_t*>(d) + 96, state);
}

// Works by owner key, so particles of other emitters in the same worker are left alone.
void KillParticles(EmitterState* s) {
  if (s->worker) s->worker->KillByOwner(s->ownerKey);
  s->stopped = 1;
}
// Without a worker this reports none instead of failing.
int CountParticles(EmitterState* s) { return s->worker ? s->worker->CountByOwner(s->ownerKey) : 0; }
bool HasParticles(EmitterState* s) { return s->worker && s->worker->HasOwner(s->ownerKey); }
void Pause(EmitterState* s) {
  if (s->worker) s->worker->SetPaused(s->ownerKey, true);
}
void Resume(EmitterState* s) {
  if (s->worker) s->worker->SetPaused(s->ownerKey, false);
}
void Hide(EmitterState* s) {
  if (s->worker) s->worker->SetHidden(s->ownerKey, true);
}
void Show(EmitterState* s) {
  if (s->worker) s->worker->SetHidden(s->ownerKey, false);
}
// Only redirects later calls. Particles already spawned stay with the previous worker, so choose
// the worker before the first Update.
void SetSystem(EmitterState* s, RenderWorker* worker) { s->worker = worker; }
// The tint is handed to each particle at its spawn, so a change here shows from the next burst on.
// Size scale, rate and overlay work the same way.
void SetColor(EmitterState* s, float r, float g, float b, float a) {
  s->tint[0] = r;
  s->tint[1] = g;
  s->tint[2] = b;
  s->tint[3] = a;
}
// Replaces only the base burst size; the record's random variation is still added to it.
void SetCount(EmitterState* s, int count) { s->count = count; }
// Used at the next refill, so a countdown already running finishes first. An interval of 0 bursts
// on every update if the record has no spread.
void SetInterval(EmitterState* s, float seconds) { s->interval = seconds; }
void SetSizeScale(EmitterState* s, float scale) { s->sizeScale = scale; }
void SetRate(EmitterState* s, float rate) { s->rate = rate; }
void SetOverlay(EmitterState* s, bool on) { s->overlay = on ? 1 : 0; }
// Returns the base burst size; CountParticles gives the number alive.
int GetCount(const EmitterState* s) { return s->count; }
float GetInterval(const EmitterState* s) { return s->interval; }
float GetSizeScale(const EmitterState* s) { return s->sizeScale; }
float GetRate(const EmitterState* s) { return s->rate; }
bool GetOverlay(const EmitterState* s) { return s->overlay != 0; }

}  // namespace ParticleEmitter
