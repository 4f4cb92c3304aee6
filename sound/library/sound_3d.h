// 3D sound: one 3D system with 32 parameter sets (distance curves, cone and
// panning values) loaded from the 3D configuration block, and the placement
// of a source relative to a listener: distance and cone attenuation, the
// speaker gains, FX send, filter limits, priority factor, Doppler pitch and
// azimuth a 3D voice takes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

constexpr uint32_t kWoSound3DBadChannels = 0x8000001au;
constexpr uint32_t kWoSound3DCalcFailed = 0x8000002du;
constexpr uint32_t kWoSound3DNoSystem = 0x8000002eu;
constexpr uint32_t kWoSound3DExists = 0x80000030u;
constexpr uint32_t kWoSound3DNoPosition = 0x80000031u;
constexpr uint32_t kWoSound3DNoVelocity = 0x80000032u;
constexpr uint32_t kWoSound3DNoListener = 0x80000033u;
constexpr uint32_t kWoSound3DBadSet = 0x80000034u;
constexpr uint32_t kWoSound3DNoOut = 0x80000035u;
constexpr uint32_t kWoSound3DBadVersion = 0x80000036u;
constexpr uint32_t kWoSound3DNoBlock = 0x80000037u;
constexpr uint32_t kWoSound3DNoDistances = 0x80000039u;
constexpr uint32_t kWoSound3DNoVolumes = 0x8000003au;
constexpr uint32_t kWoSound3DNoFront = 0x8000003bu;
constexpr uint32_t kWoSound3DBadScale = 0x8000003cu;
constexpr uint32_t kWoSound3DBadSpeed = 0x8000003du;
constexpr uint32_t kWoSound3DBadPitchRatio = 0x8000003eu;
constexpr uint32_t kWoSound3DBadSlope = 0x8000003fu;
constexpr uint32_t kWoSound3DBadKind = 0x8000004au;

constexpr int32_t kWoSound3DSets = 32;
constexpr int32_t kWoSound3DPoints = 10;
// Bytes of one set in the configuration block: ten 28-byte points and six
// values.
constexpr uint32_t kWoSound3DSetBytes = 304;
constexpr uint32_t kWoSound3DHeaderBytes = 32;

struct WoSound3DListener {
  float position[3];
  float velocity[3];  // world units per library update
  float front[3];
  float up[3];
  int32_t micCurve;  // negative: none
};

struct WoSound3DSource {
  float position[3];
  float velocity[3];
  float coneAngle;  // degrees between the source's facing and the listener
};

struct WoSound3DResult {
  float gains[6][6];  // row = source channel, column = FL, FR, C, LFE, SL, SR
  float send;         // FX-send adjustment, stored form (dB + 90)
  float lowPassLimit;
  float highPassLimit;
  float priorityFactor;
  float pitchRatio;
  float gain;
  float level;
  float azimuth;
};

struct WoSound3DPoint {
  float distance, volume, send, lfe, lowPass, highPass, priority;
};
struct WoSound3DParamSet {
  WoSound3DPoint points[kWoSound3DPoints];
  float panDistance, coneInner, coneOuter, coneOuterLevel, coneOffset, kneeLevel;
};

// The block of `size` bytes (may be null). 0, or kWoSound3DNoBlock for none.
uint32_t woSound3DInit(const void* block, size_t size);
uint32_t woSound3DTerm();
uint32_t woSound3DLoadConfig(const void* block, size_t size);
bool woSound3DExists();

uint32_t woSound3DSetDistanceScale(float v);
float woSound3DGetDistanceScale();
uint32_t woSound3DSetSoundSpeed(float v);
float woSound3DGetSoundSpeed();
uint32_t woSound3DSetMaxPitchRatio(float v);
float woSound3DGetMaxPitchRatio();
uint32_t woSound3DSetLevelSlope(float v);
float woSound3DGetLevelSlope();
uint32_t woSound3DSetUpdateInterval(float ms);

int32_t woSound3DGetCurvePointCount();
uint32_t woSound3DGetParamSet(int32_t set, WoSound3DParamSet* out);
uint32_t woSound3DSetParamSet(int32_t set, const WoSound3DParamSet* in);
uint32_t woSound3DGetCurveDistances(int32_t set, float* out);
uint32_t woSound3DSetCurveDistances(int32_t set, const float* in);
uint32_t woSound3DGetCurveVolumes(int32_t set, float* out);
uint32_t woSound3DSetCurveVolumes(int32_t set, const float* in);
uint32_t woSound3DGetCurveSends(int32_t set, float* out);
uint32_t woSound3DSetCurveSends(int32_t set, const float* in);
uint32_t woSound3DGetCurveLfe(int32_t set, float* out);
uint32_t woSound3DSetCurveLfe(int32_t set, const float* in);
uint32_t woSound3DGetCurveLowPass(int32_t set, float* out);
uint32_t woSound3DSetCurveLowPass(int32_t set, const float* in);
uint32_t woSound3DGetCurveHighPass(int32_t set, float* out);
uint32_t woSound3DSetCurveHighPass(int32_t set, const float* in);
uint32_t woSound3DGetCurvePriority(int32_t set, float* out);
uint32_t woSound3DSetCurvePriority(int32_t set, const float* in);
float woSound3DGetPanDistance(int32_t set);
float woSound3DGetConeInner(int32_t set);
float woSound3DGetConeOuter(int32_t set);
float woSound3DGetConeOuterLevel(int32_t set);
float woSound3DGetConeOffset(int32_t set);
float woSound3DGetKneeLevel(int32_t set);
uint32_t woSound3DSetPanDistance(int32_t set, float v);
uint32_t woSound3DSetConeInner(int32_t set, float v);
uint32_t woSound3DSetConeOuter(int32_t set, float v);
uint32_t woSound3DSetConeOuterLevel(int32_t set, float v);
uint32_t woSound3DSetConeOffset(int32_t set, float v);
uint32_t woSound3DSetKneeLevel(int32_t set, float v);

uint32_t woSound3DCalc(const WoSound3DListener* listener, const WoSound3DSource* source, int32_t set, float panDepth,
                       float centreMix, WoSound3DResult* out);
uint32_t woSound3DCalcChannels(int32_t channels, const WoSound3DListener* listener, const WoSound3DSource* source,
                               int32_t set, float stereoWidth, float panDepth, float centreMix, WoSound3DResult* out);
uint32_t woSound3DGetGain(const WoSound3DListener* listener, const WoSound3DSource* source, int32_t set, float* out);
uint32_t woSound3DGetLevel(const WoSound3DListener* listener, const WoSound3DSource* source, int32_t set, float* out);
uint32_t woSound3DConeAngle(const float* listenerPosition, const float* sourcePosition, const float* facing,
                            float* out);
uint32_t woSound3DNearestOnLine(const float* listenerPosition, const float* start, const float* end, float* out);
uint32_t woSound3DLineDistance(const float* listenerPosition, const float* start, const float* end, float* out);

namespace sound::library {
// Checks a 3D configuration block against its size: header, version, kind,
// the set distance (at least 304) and every announced set.
base::Status CheckSound3DBlock(base::ByteView block);
}  // namespace sound::library
