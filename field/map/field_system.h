// Field mode and maps as the engine core uses them: the start-ups and
// shutdown of the field services, the camera history reset of a camera cut,
// and the field camera and scene clear color that the draw environment
// hands to the renderer. The scenario flow, maps and packs have headers of
// their own, included here for the callers that reach them through this one.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/map/camera.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_collider.h"
#include "field/map/map_change.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"

void StartCameraTask();
void FieldMapSystemInit();
void FieldGameInit();
void EncounterInit();
void FieldScenarioShutdown();

// The scenario work area (4096 bytes, saved inside the "Scenario" block) and
// its first word, the story progress value.
uint8_t* ScenarioWorkArea();
// The 512 scenario flag bytes (bytes 4352-4863 of the "Scenario" block).
uint8_t* ScenarioFlags();
int32_t GetStoryValue();
// A scenario flag byte (0-4095 of the work area; 0 outside).
uint8_t GetScenarioFlagByte(int32_t index);
// Flag byte 342, bit 4: the special weapons are unlocked.
bool IsSpecialWeaponFlag();

// Forgets the previous frame's camera view (a camera cut).
void ResetCameraHistory();
int GetCameraHistoryResets();

// Field settings that scripts set and read: the weather id, the map
// loader's mode, and the water reference person and height offset that
// water heights include. (Field areas, vehicles, the rest and the world
// navigation are the world map's, field/world.)
void SetWeatherId(int32_t id);
int32_t GetWeatherId();
void SetMapLoaderMode(bool on);
bool GetMapLoaderMode();
void SetWaterReference(int32_t person, float offset);
// height + the reference person's height (when one is set and found) + the
// offset.
float WaterHeightWithOffset(float height);
// The live maps (walked by MapIteratorBegin with a filter, 0 = any), their
// parts (a part's first member is its model name), a part's flag byte and
// parameters and replacing a map definition entry. No map lives until maps
// come.
const char* const* MapGetPart(uint64_t map, int32_t index);
uint8_t MapGetPartFlag(uint64_t map, int32_t index);
bool MapReplaceDefinition(uint64_t map, const char* name, const char* replacement);
// A map's collision environment, or null, and the shared default
// environment; none until maps come.
struct ShapeWorld;
ShapeWorld* MapGetEnvironment(uint64_t map);
ShapeWorld* GetDefaultEnvironment();
int32_t GetWaterReferencePerson();

// The scene clear color kept by the field and battle code.
extern float gSceneClearColor[3];
// The three world-map values the scenario and character code keep for the
// renderer (zeros until the world map comes).
extern double gWorldMapDrawValues[3];

// The current map's record; its leading word is the map id (0: no map).
struct CurrentMapInfo {
  uint32_t mapId = 0;
};
extern CurrentMapInfo CurrentMapRecord;

// A map's wind entry: phase, direction (normalised by its users) and
// strength, gusts, sway periods and amplitude, spatial scales.
struct MapWindEntry {
  double phase = 0.0;
  float direction[3] = {0, 0, 0};
  float strength = 0.0f;
  float gustPeriod = 1.0f, gustAmount = 0.0f;
  float periods[3] = {1.0f, 1.0f, 1.0f};
  float amplitude = 0.0f;
  float scales[3] = {100.0f, 100.0f, 100.0f};
};
// The current map's wind entry; null while no map with wind is loaded.
const MapWindEntry* CurrentMapWindEntry();

// What characters ask of maps: the ground-query failure marker.
void SetGroundQueryFailed();

// The frame's environment records as the draw environment hands them to the
// renderer each frame: the sky's main record, colour keys, gradient
// entries, two extra records and the four lists of sky-part entries.
struct MapEnvironment {
  const void* sky = nullptr;
  const void* skyColors = nullptr;
  const void* skyGradient = nullptr;
  const void* skyExtra[2] = {};
  int32_t skyPartCount[4] = {};
  const void* const* skyParts[4] = {};
  // The applied fog data's entries F, E, D and C (null when not applied or
  // that entry is switched off) and its two record lists (B, then A).
  const void* fogEntries[4] = {};
  int32_t fogListCount[2] = {};
  const void* const* fogLists[2] = {};
  // The post-effect entries: the filter entries of ids 0 to 4, the colour
  // entry, the screen entry and the light-shaft entry.
  const void* postFilters[5] = {};
  const void* postColor = nullptr;
  const void* postScreen = nullptr;
  const void* postShaft = nullptr;
  // The water fog record (null without water), the water surfaces and the
  // water height they are placed at.
  const void* waterFog = nullptr;
  int32_t waterSurfaceCount = 0;
  const void* const* waterSurfaces = nullptr;
  float waterHeight = 0.0f;
  // The light data's blocks chosen by the map's light step (none without
  // light data): the ambient block (four floats), the direction block
  // (intensities of lights 0 and 1, their directions, and the byte saying
  // light 1's direction is given in the camera's frame) and the current
  // block (25 values; the sixth is the shadow size). Light data is read in
  // the machine's byte order (little-endian).
  const void* lightAmbient = nullptr;
  const void* lightDirection = nullptr;
  const void* lightCurrent = nullptr;
  // The 2D sky's header record and its two sets of eight layers (null:
  // none), placed on the sky map by UpdateSky2D.
  const void* sky2D = nullptr;
  const void* sky2DLayers[2][8] = {};
  // The fog data's header, the light data's colour (r, g, b, a as 0 to 1;
  // alpha 1 without light data) and the ground-effect header and its 20
  // entries (null: none).
  const void* fogHeader = nullptr;
  float lightColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr int kGroundEffectSlots = 20;
  const void* groundEffectHeader = nullptr;
  const void* groundEffects[kGroundEffectSlots] = {};
};
// The records of the frame: the environment slots that the map's apply
// steps fill (environment_slots.h), unless records were handed in.
const MapEnvironment& MapEnvironmentRecords();
// Records handed in in place of the slots (the demo scene's; tests); null
// goes back to the slots. The records must outlive their use by the draw
// environment.
void SetMapEnvironmentRecords(const MapEnvironment* env);
// The light uploads into the renderer's lighting of the frame being built:
// the ambient block's four values become the model-light scales (3, 2, 1,
// 6 without one); the direction block sets directional lights 0 and 1
// (without one, light 0 shines along (0, -0.8, 0) with shadow weight 0.7
// and light 1 along (0.6, -1, 0.6) with shade weight 0.7); the current
// block's sixth value is the shadow size (3 without one).
void UploadAmbientLight(const void* block);
void UploadLightDirection(const void* block);
void UploadShadowParams(const void* block);
// Light 1's direction as last turned out of the camera's frame into the
// world (by a direction block with its camera byte set); zero until then.
Vec3 GetLightDirectionPoint();
// The sky uploads into the renderer's sky state of the frame being built.
// With no record the sky is off and each upload switches its part off: the
// dome (colours), the lens flare (gradient), the sun and the moon (extra);
// while the sky is off the part uploads do nothing. The colour keys and
// gradient entries are each given as null or an array of sixteen entry
// pointers (const void* const[16], an absent entry null); the four sky
// part families A to D (UploadSky2DLayerA to D) feed the cloud, side,
// sky-model and weather layers of the entry's key.
// The fog uploads into the fog blocks of the frame being built. A record is
// an entry of a bound fog data view (fog_data.h): entry C is its section D
// (the alpha fog), D its section C (the soft fog), E its section B (the two
// HSV fogs, by the entry's mode) and F its section A (the colour fog); a
// null record switches the effect off. Entries A and B (sections F and E)
// have no effect to feed here yet and leave their blocks as they are.
void UploadFogEntryA(const void* record);
void UploadFogEntryB(const void* record);
void UploadFogEntryC(const void* record);
void UploadFogEntryD(const void* record);
void UploadFogEntryE(const void* record);
void UploadFogEntryF(const void* record);
void UploadSky(const void* record);
void UploadSkyColors(const void* keys);
void UploadSkyGradient(const void* entries);
void UploadSkyExtra(const void* record1, const void* record2);
void UploadSky2DLayerA(const void* entry);
void UploadSky2DLayerB(const void* entry);
void UploadSky2DLayerC(const void* entry);
void UploadSky2DLayerD(const void* entry);
// The post-effect uploads: filter entry A (into the filter entry of its id),
// colour entry B (glow entry), screen entry C and light-shaft entry D. A
// null record changes nothing; the caller switches the filter and glow
// entries off first (PostEffectPartsOff).
void UploadPostEffectA(const void* record);
void UploadPostEffectB(const void* record);
void UploadPostEffectC(const void* record);
void UploadPostEffectD(const void* record);
void PostEffectPartsOff();
// The water uploads. The water fog record feeds both halves of the
// reflection record: a null record gives the values of a map without water
// data (white, height 0, clip offsets 1 and 0, no filter at strength 1, no
// sky, horizontal plane). A surface record switches on its water, side and
// particle records; a null one changes nothing, and the caller switches
// them all off first (WaterPartsOff).
void UploadWaterFog(const void* record);
void UploadWaterSurface(const void* record, float waterHeight);
void WaterPartsOff();
// Every sky part off (cloud, side, weather and object layers), as the
// caller does before the part uploads of a frame.
void SkyPartsOff();
bool IsSkyOn();
// Places the 2D sky parts from the sky slots (not while flag 1025 is set);
// without a map there are none.
void UpdateSky2D();
// The same from a 2D sky header record and two sets of eight layers (each
// null for none).
void UpdateSky2DFrom(const uint8_t* header, const uint8_t* const* first, const uint8_t* const* second);
// Render flag 0x800 on or off on the stencilcustom parts of the live maps
// that are not excluded (the light shaft's extra pass).
void MapSetStencilRefract(bool on);
