// Struct marshalling: native copies of script-side structure arrays (and
// script-side copies of native ones) of eight fixed record types, with
// handle fields translated to pointers and scalars byte-swapped, kept in
// step by the machine's refresh and write-back calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/drema/drema_context.h"

namespace script::drema {
constexpr int kStructTypeCount = 8;
uint32_t StructScriptSize(uint32_t type);
uint32_t StructNativeSize(uint32_t type);
// The number of mappings (kept by the functions that add and release them).
extern size_t gStructMappingCount;
inline size_t StructMappingCount() { return gStructMappingCount; }
// Releases every mapping.
void ResetStructs();
}  // namespace script::drema

uint64_t DremaMapStruct(const void* owner, uint64_t scriptAddress, uint32_t type, int32_t count,
                        const DremaContext* context);
uint64_t DremaMapStructRef(const void* owner, uint64_t nativeAddress, uint32_t type, int32_t count,
                           const DremaContext* context);
void DremaConvertStruct(uint64_t scriptAddress, uint64_t nativeAddress, uint32_t type, int32_t count, bool bigEndian,
                        const DremaContext* context);
bool DremaMarkStructDirty(uint64_t nativeAddress);
uint16_t DremaStructGetShort(const uint8_t* record, uint32_t type, uint32_t offset, bool bigEndian);
uint64_t DremaStructGetField(const uint8_t* record, uint32_t type, uint32_t offset);
uint64_t DremaToNativeAddress(uint64_t address, const DremaContext* context);
uint64_t DremaToScriptAddress(uint64_t address);
void DremaStructRefresh(uint64_t address, uint64_t length, bool bigEndian);
void DremaStructWriteBack(uint64_t address, uint64_t length, bool bigEndian, const DremaContext* context);
// [dataStart, dataEnd): an image's data with its extra bytes.
void DremaReleaseImageStructs(const uint8_t* dataStart, const uint8_t* dataEnd, bool effectsAlive);
void DremaReleaseInstanceStructs(const DremaContext* context, bool effectsAlive);
// A pool slot's stack is taken by a new instance: mappings whose script side
// lay in it keep their native copy but are reached through it no more;
// mappings whose native side lay in it go.
void DremaForgetStackStructs(const uint8_t* stackStart, const uint8_t* stackEnd);
