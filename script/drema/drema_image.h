// "DREMABIN" program images: the check, the entry lookup, the in-place
// byte-order conversion, relocation of pointer slots and the checks that
// keep every offset, table walk and slot of an image inside it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "script/drema/drema_context.h"

namespace script::drema {

constexpr size_t kImageHeaderSize = 92;
constexpr uint32_t kImageVersion = 30100;

// Header field offsets.
enum : uint32_t {
  kHdrVersion = 8,
  kHdrTotalSize = 12,
  kHdrCodeSize = 16,
  kHdrExtraSize = 20,
  kHdrReserved = 24,
  kHdrCodeOffset = 28,
  kHdrDataEnd = 32,
  kHdrDataStart = 36,
  kHdrDefaultEntry = 40,
  kHdrBigEndian = 44,
  kHdrEntrySize = 64,
  kHdrEntryOffset = 68,
  kHdrPointerSize = 72,
  kHdrPointerOffset = 76,
  kHdrLinkAddress = 80,
  kHdrOrderSize = 84,
  kHdrOrderOffset = 88,
};

// A header field read in the image's current byte order.
uint32_t HeaderField(const uint8_t* image, uint32_t offset);

// Checks that an image of `size` bytes is well formed in its current byte
// order: header, code, tables and data inside the stated total size (itself
// within `size`), every instruction of non-zero length inside the code, and
// every layout walk inside its table and the data area. Relocation checks
// the slots' targets itself.
base::Status ValidateImage(const uint8_t* image, size_t size);

// The pointer layout table's records put in the order relocation reads them.
void NormalisePointerTable(uint8_t* image);

// The conversion and relocation of an image ValidateImage has just accepted
// (a converted image is as valid as its original), without checking it again.
base::Status SwapValidImage(uint8_t* image);
base::Status RelocateValidImage(uint8_t* image, uint64_t delta);

}  // namespace script::drema

int DremaCheckImage(const void* image);
uint32_t DremaImageSize(const void* image);
uint8_t* DremaFindEntry(DremaContext* context, uint32_t id);

// The conversion, relocation and slot search act on a whole image of `size`
// bytes and refuse one that ValidateImage refuses (nothing is changed then).
base::Status DremaSwapImage(uint8_t* image, size_t size);
base::Status DremaSwapData(uint8_t* image, size_t size);
base::Status DremaRelocate(uint8_t* image, size_t size, uint64_t delta);
bool DremaIsPointerSlot(const uint8_t* image, size_t size, uint64_t address);
bool DremaIsImagePointerSlot(const DremaContext* context, uint64_t address);
