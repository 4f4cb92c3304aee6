// The character model tables: "common/chr.dat" says what a model name is
// made of (part models among the registered character models, a base
// skeleton from "common/basebones.dat", the motion set and scripts, the
// look-at entry, colours, flags, texture pairs, named values and records),
// and ResolveCharaModel turns a name into the description a model set is
// built from. Downloadable content may add aliases that reuse a row with
// another skeleton and other parts.
//
// Both files are outside input: offsets and indices are checked against
// their file, a text value outside the pool reads as none, a row that
// would overflow a description is refused, and a damaged table loads as
// empty with one message through DebugPrintf.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

constexpr size_t kChrRowSize = 720;

struct CharaModelPart {
  // Data references of the registered model: .hrc, .spm, .spv, .bld, .mtr,
  // .cls, .anm.
  const uint8_t* hierarchy = nullptr;
  const uint8_t* mesh = nullptr;
  const uint8_t* vertices = nullptr;
  const uint8_t* bones = nullptr;
  const uint8_t* materials = nullptr;
  const uint8_t* clusters = nullptr;
  const uint8_t* animation = nullptr;
  uint32_t bonesSize = 0;      // bytes of the .bld bone table
  uint32_t materialsSize = 0;  // bytes of the .mtr material set
  uint32_t meshSize = 0, verticesSize = 0, clustersSize = 0, animationSize = 0;
  char name[96] = {};
  int32_t slot = 0;
  float color[4] = {1, 1, 1, 0};
  uint8_t flag = 0;
};

struct CharaModelDesc {
  int32_t size = 0;
  int32_t workSize = 0;
  int32_t partCount = 0;
  int32_t namedValueCount = 0;
  int32_t texturePairCount = 0;
  int32_t recordCount = 0;
  uint8_t hasSkeleton = 0;
  const uint8_t* skeleton = nullptr;
  uint32_t skeletonSize = 0;
  char skeletonName[96] = {};
  CharaModelPart parts[24];
  uint8_t modelFlag = 0;
  struct NamedValue {
    char name[96];
    uint32_t value;
  } namedValues[16] = {};
  struct TexturePair {
    char name[96];
    char replacement[96];
  } texturePairs[16] = {};
  uint8_t records[8][128] = {};
};

// The text fields of a row, resolved (null for none).
struct ChrRowTexts {
  const char* parts[8] = {};
  const char* name = nullptr;
  const char* skeleton = nullptr;
  const char* motionSet = nullptr;
  const char* motionScripts[8] = {};
  const char* lookAt = nullptr;
  const char* further = nullptr;  // the text at offset 432
};

struct ChrAlias {
  const char* row = nullptr;
  const char* skeleton = nullptr;
  int32_t partCount = 0;
  const char* parts[24] = {};
  int32_t namedValueCount = 0;
  struct {
    const char* name;
    int32_t value;
  } namedValues[16] = {};
};

void InitCharaDataTables();
void LoadChrTable();
void LoadBaseBones();
// Binds file images (copied); the reason when refused (the tables are then
// empty).
base::Status LoadChrTableFromMemory(const void* data, size_t size);
base::Status LoadBaseBonesFromMemory(const void* data, size_t size);
int GetChrRowCount();
int GetBaseBoneCount();

// The 720-byte row of a name (through an alias when the name is one; out
// alias then points at it), or null.
const uint8_t* FindChrRow(const char* name, const ChrAlias** alias);
bool ResolveCharaModel(CharaModelDesc* out, const char* name, bool strict);
bool GetCharaModelRow(ChrRowTexts* out, const char* name);
const char* GetChrMotionSetName(const char* name);
const char* GetChrLookAtName(const char* name);
const char* GetChrMotionScriptName(const char* name, int slot);
// An alias keeps copies of its texts; an existing alias of the name stays.
void RegisterChrAlias(const char* name, const ChrAlias& alias);
void ClearChrAliases();
