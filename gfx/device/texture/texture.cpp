/*
 * Turns a texture block, made of a header with records and names plus a data file of images, into
 * device textures that can be found by name. Creation swaps and checks the header in place, picks
 * a source record per texture for the current language, makes the textures and forms small objects
 * in the caller's work memory, then registers those objects in the shared dictionary. Lookups,
 * binds and size queries read the header and work memory again, so both must stay in place until
 * ReleaseTexturesFromBlock has run. CCaptureTexture is separate: it copies the current render
 * target or depth surface into a texture of its own.
 */
#include "gfx/device/texture/texture.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/dds.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture_dictionary.h"

// Indexed by the language number, 0 to 10. CreateTexturesFromBlock falls back to entry 1 for other
// numbers, so changing the order changes which images are loaded.
const char* const kLanguageTextureSuffixes[11] = {"_JP",  "_ENG", "_POR", "_FRA", "_ITA", "_DE",
                                                  "_SPA", "_NSP", "_RUS", "_KOR", "_ZHT"};

namespace {

// The text language source; set at start-up before any block is created.
std::atomic<int (*)()> gTextureLanguageSource{nullptr};

// The header holds the version word at 0 and the 2D, cube and volume counts at 12, 16 and 20. The
// records follow in that same order without gaps, and every size is a multiple of 4 so the records
// can be swapped as 32-bit words.
constexpr size_t kHeaderBytes = 24;
constexpr size_t kRecord2D = 28;
constexpr size_t kRecordCube = 24;
constexpr size_t kRecordVolume = 32;
constexpr uint32_t kImageRefused = 5760;

// Together with an 8-byte pointer slot this makes the 32 bytes per record that
// GetTextureBlockWorkSize reports. A larger object would run into the next one in the work area.
static_assert(sizeof(KW::CTextureIF) <= 24 && sizeof(KW::CCubeTextureIF) <= 24 && sizeof(KW::CVolumeTextureIF) <= 24,
              "a block's texture objects take 24 bytes each");

// The built-in empty header (version 0x00020000, no records).
alignas(4) uint8_t gEmptyHeader[kHeaderBytes] = {0x00, 0x00, 0x02, 0x00};

// The counts come straight from the file, so the sums are done in 64 bits, where three 32-bit
// counts cannot overflow. Two 2D, one cube and one volume record take 56 + 24 + 32 = 112 bytes.
struct Counts {
  uint32_t n2D = 0, nCube = 0, nVolume = 0;
  uint64_t RecordBytes() const {
    return uint64_t(n2D) * kRecord2D + uint64_t(nCube) * kRecordCube + uint64_t(nVolume) * kRecordVolume;
  }
  uint64_t Total() const { return uint64_t(n2D) + nCube + nVolume; }
};

// Reads the counts in either byte order, so they can be checked before anything is swapped. The
// caller must already know that h has 24 bytes.
Counts ReadCounts(const uint8_t* h, bool swapped) {
  Counts c;
  c.n2D = swapped ? base::LoadU32BE(h + 12) : base::LoadU32LE(h + 12);
  c.nCube = swapped ? base::LoadU32BE(h + 16) : base::LoadU32LE(h + 16);
  c.nVolume = swapped ? base::LoadU32BE(h + 20) : base::LoadU32LE(h + 20);
  return c;
}

// The size test comes first because size - kHeaderBytes would wrap for a shorter header.
bool CountsFit(const Counts& c, size_t size) { return size >= kHeaderBytes && c.RecordBytes() <= size - kHeaderBytes; }

// Swaps once when the version word shows big-endian storage; refuses a
// header that cannot hold its records (left as it was).
base::Status SwapChecked(uint8_t* h, size_t size) {
  if (size < kHeaderBytes) return base::Error::At("texture block header cut short", size);
  // A big-endian 0x00020000 is stored as 00 02 00 00 and reads as 0x00000200 here. After the swap
  // it reads as 0x00020000, so calling this again on the same header changes nothing.
  bool bigEndian = base::LoadU32LE(h) == 0x00000200u;
  Counts c = ReadCounts(h, bigEndian);
  if (!CountsFit(c, size)) return base::Error::At("texture records reach past the header", 12);
  if (bigEndian) {
    // Only the six header words and the records are swapped. The name strings behind them are
    // bytes and must keep their order.
    base::Swap32Array(h, kHeaderBytes / 4);
    base::Swap32Array(h + kHeaderBytes, size_t(c.RecordBytes() / 4));
  }
  return {};
}

bool SwapIfNeeded(uint8_t* h, size_t size) { return SwapChecked(h, size).ok(); }

// The name whose offset lies at `field`: "" for 0, null when it points
// outside the header or is not terminated inside it.
const char* NameAt(const uint8_t* h, size_t size, size_t field) {
  // The offset is signed and counts from the field itself, not from the start of the header: a
  // field at 40 that holds 60 names the string at byte 100.
  int32_t rel = int32_t(base::LoadU32LE(h + field));
  if (rel == 0) return "";
  // The sum is taken in 64 bits so that a large or negative offset cannot wrap back into range.
  int64_t pos = int64_t(field) + rel;
  if (pos < 0 || uint64_t(pos) >= size) return nullptr;
  // The search stops at the end of the header, so an unterminated name gives null and strlen or
  // strcmp never run past the buffer on a name returned here.
  const void* end = std::memchr(h + pos, 0, size - size_t(pos));
  return end ? reinterpret_cast<const char*>(h + pos) : nullptr;
}

// Byte position of a record's name offset. With two 2D records and one cube record, the second 2D
// field is at 24 + 28 + 16 = 68, the cube field at 24 + 56 + 12 = 92 and the first volume field at
// 24 + 56 + 24 + 20 = 124.
size_t NameField2D(uint32_t i) { return kHeaderBytes + kRecord2D * i + 16; }
size_t NameFieldCube(const Counts& c, uint32_t i) { return kHeaderBytes + kRecord2D * c.n2D + kRecordCube * i + 12; }
size_t NameFieldVolume(const Counts& c, uint32_t i) {
  return kHeaderBytes + kRecord2D * c.n2D + kRecordCube * c.nCube + kRecordVolume * i + 20;
}

// Swaps if needed and checks the records and every name; fills the counts.
base::Status CheckWithReason(uint8_t* h, size_t size, Counts* out) {
  if (!h) return base::Error::At("no texture block header", 0);
  if (base::Status st = SwapChecked(h, size); !st) return st;
  // The counts are read as little-endian because SwapChecked has already put the header in that
  // order.
  Counts c = ReadCounts(h, false);
  // Once every field has passed, NameAt cannot return null for these records, which is why the
  // later code uses the names without testing them. It holds only while the header stays
  // unchanged.
  auto name = [&](size_t field) -> base::Status {
    if (NameAt(h, size, field)) return {};
    return base::Error::At("texture name outside the header", field);
  };
  for (uint32_t i = 0; i < c.n2D; ++i)
    if (base::Status st = name(NameField2D(i)); !st) return st;
  for (uint32_t i = 0; i < c.nCube; ++i)
    if (base::Status st = name(NameFieldCube(c, i)); !st) return st;
  for (uint32_t i = 0; i < c.nVolume; ++i)
    if (base::Status st = name(NameFieldVolume(c, i)); !st) return st;
  *out = c;
  return {};
}

bool Check(uint8_t* h, size_t size, Counts* out) { return CheckWithReason(h, size, out).ok(); }

// The length is compared first; otherwise a name shorter than the suffix would be read from before
// its start.
bool EndsWith(const char* s, size_t len, const char* suffix) {
  size_t n = std::strlen(suffix);
  return len >= n && std::memcmp(s + len - n, suffix, n) == 0;
}

// Tests the suffixes of all languages, not just the current one, so variants for the other
// languages are kept from getting textures of their own as well.
bool IsLanguageVariant(const char* name) {
  size_t len = std::strlen(name);
  for (const char* suffix : kLanguageTextureSuffixes)
    if (EndsWith(name, len, suffix)) return true;
  return false;
}

// Source record of each record of one kind: -1 for a language variant,
// else itself or the variant of the current language found by the scan.
std::vector<int32_t> ChooseSources(const std::vector<const char*>& names, bool laterOnly, const char* suffix) {
  // With the suffix _ENG, the names SKY, SKY_ENG, SKY_FRA give the sources 1, -1, -1: SKY takes
  // its image from record 1, and the two variants get none.
  std::vector<int32_t> sources(names.size(), -1);
  // Upper-case copies serve as the candidates in the scan; the names themselves stay as they are
  // in the header.
  std::vector<std::string> upper(names.size());
  for (size_t j = 0; j < names.size(); ++j) {
    upper[j] = names[j];
    for (char& ch : upper[j])
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  }
  for (size_t g = 0; g < names.size(); ++g) {
    if (IsLanguageVariant(names[g])) continue;
    // The record is its own source unless the scan finds a variant, so a texture without a
    // translation still loads.
    sources[g] = int32_t(g);
    size_t len = std::strlen(names[g]);
    // With laterOnly a variant counts only when it stands after its base record. The first match
    // ends the scan, so the record order decides between several candidates.
    for (size_t j = laterOnly ? g + 1 : 0; j < names.size(); ++j) {
      const std::string& cand = upper[j];
      if (EndsWith(cand.c_str(), cand.size(), suffix) && cand.size() >= len &&
          std::memcmp(cand.data(), names[g], len) == 0) {
        sources[g] = int32_t(j);
        break;
      }
    }
  }
  return sources;
}

// The image of a record: its byte count at the image offset of the data
// file, then the bytes. False when it does not lie inside the data.
bool ImageAt(const void* data, size_t dataSize, uint32_t offsetWord, const uint8_t** image, uint32_t* size) {
  // Read as signed, so offsets from 0x80000000 up turn negative and are refused.
  int32_t offset = int32_t(offsetWord);
  if (!data || offset < 0 || !base::InBounds(dataSize, size_t(offset), 4)) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data) + offset;
  // The count in the data file is big-endian whatever the byte order of the header was; the data
  // file is never swapped.
  uint32_t n = base::LoadU32BE(p);
  // The four count bytes and the image bytes are checked separately, since the count can be read
  // only after the first check. A count of 0 passes and is left to the callers.
  if (!base::InBounds(dataSize, size_t(offset) + 4, n)) return false;
  *image = p + 4;
  *size = n;
  return true;
}

IDirect3DDevice9Wrapper* Device() { return GfxGetDevice(); }

// The sizes of a blank texture come from the file: within the device's
// 16384 texels and at most the full mip chain (0 asks for the full chain).
bool BlankSizeFits(uint32_t width, uint32_t height, uint32_t levels) {
  constexpr uint32_t kMaxSide = 16384;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  // chain counts the levels from the longer side down to 1: 256 x 64 is halved eight times, so it
  // allows up to 9 levels.
  uint32_t side = width > height ? width : height, chain = 1;
  while (side > 1) {
    side >>= 1;
    ++chain;
  }
  return levels <= chain;
}

// Why a DDS image made no texture: its header's fault when it has one, else
// what the loader answered.
base::Error DdsError(const uint8_t* image, uint32_t n, HRESULT hr, size_t at) {
  // The header check gives offsets within the image; adding at turns them into offsets in the data
  // file.
  base::Status header = CheckDDSFileHeader(image, n);
  if (!header) return base::Error::At(header.error().what, at + header.error().offset);
  return base::Error::At(DDSResultText(hr), at);
}

// The image of a record, or the reason it is not in the data file.
bool RecordImage(const void* data, size_t dataSize, uint32_t offsetWord, const uint8_t** image, uint32_t* n,
                 base::Error* why) {
  if (ImageAt(data, dataSize, offsetWord, image, n)) return true;
  *why = base::Error::At("texture image outside the data file", offsetWord);
  return false;
}

IDirect3DTexture9Wrapper* CreateBlockTexture2D(const uint8_t* record, const void* data, size_t dataSize,
                                               base::Error* why) {
  IDirect3DDevice9Wrapper* device = Device();
  const uint8_t* image = nullptr;
  uint32_t n = 0;
  const uint32_t at = base::LoadU32LE(record + 20);
  // Without a device the && chain stops before RecordImage, so null is returned and why stays
  // untouched. RecordImage fills why itself when the image is out of bounds.
  if (!device || !RecordImage(data, dataSize, at, &image, &n, why)) return nullptr;
  // A byte count of 0 means that the record has no stored image. It then gets a blank A8R8G8B8
  // texture with the width, height and level count of the record.
  if (n == 0) {
    uint32_t width = base::LoadU32LE(record), height = base::LoadU32LE(record + 4),
             levels = base::LoadU32LE(record + 8);
    if (!BlankSizeFits(width, height, levels)) {
      *why = base::Error::At("blank texture size out of range", at);
      return nullptr;
    }
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
    if (FAILED(hr)) {
      ReleaseUnbound(t);
      *why = base::Error::At("the device refused the blank texture", at);
      return nullptr;
    }
    return static_cast<IDirect3DTexture9Wrapper*>(t);
  }
  // The length test must come first, because the memcmp reads three bytes. The reported offset
  // adds 4 to point behind the count word, at the image itself.
  if (n < 3 || std::memcmp(image, "DDS", 3) != 0 || n == kImageRefused) {
    *why = base::Error::At("not a DDS image", size_t(at) + 4);
    return nullptr;
  }
  IDirect3DTexture9Wrapper* t = nullptr;
  if (HRESULT hr = CreateTextureFromDDS(device, image, n, &t); FAILED(hr)) {
    ReleaseUnbound(t);
    *why = DdsError(image, n, hr, size_t(at) + 4);
    return nullptr;
  }
  return t;
}

IDirect3DCubeTexture9Wrapper* CreateBlockCubeTexture(const uint8_t* record, const void* data, size_t dataSize,
                                                     base::Error* why) {
  IDirect3DDevice9Wrapper* device = Device();
  const uint8_t* image = nullptr;
  uint32_t n = 0;
  const uint32_t at = base::LoadU32LE(record + 16);
  if (!device || !RecordImage(data, dataSize, at, &image, &n, why)) return nullptr;
  DDS_HEADER header;
  DDS_HEADER_DXT10 ext;
  bool hasExt = false;
  size_t offset = 0;
  // The header is read up front because the cube loader takes the edge length and the level count
  // as arguments. A level count of 0 is passed as 1.
  if (HRESULT hr = ReadDDSFileHeader(image, n, &header, &ext, &hasExt, &offset); FAILED(hr)) {
    *why = DdsError(image, n, hr, size_t(at) + 4);
    return nullptr;
  }
  IDirect3DCubeTexture9Wrapper* t = nullptr;
  CreateCubeTextureFromDDS(device, image, n, header.width, header.mipMapCount ? header.mipMapCount : 1, 0, D3DFMT_DXT1,
                           D3DPOOL_DEFAULT, &t);
  // Success is judged by the wrapper's inner texture, not by the return value of the call. A
  // wrapper without one is released, so callers see either a usable cube texture or null.
  if (t && !t->texture) {
    ReleaseUnbound(t);
    t = nullptr;
    *why = base::Error::At("cube faces cannot be made from the DDS image", size_t(at) + 4);
  }
  return t;
}

IDirect3DVolumeTexture9Wrapper* CreateBlockVolumeTexture(const uint8_t* record, const void* data, size_t dataSize,
                                                         base::Error* why) {
  IDirect3DDevice9Wrapper* device = Device();
  const uint8_t* image = nullptr;
  uint32_t n = 0;
  const uint32_t at = base::LoadU32LE(record + 24);
  if (!device || !RecordImage(data, dataSize, at, &image, &n, why)) return nullptr;
  IDirect3DVolumeTexture9Wrapper* t = nullptr;
  if (HRESULT hr = CreateVolumeTextureFromDDS(device, image, n, &t); FAILED(hr)) {
    ReleaseUnbound(t);
    *why = DdsError(image, n, hr, size_t(at) + 4);
    return nullptr;
  }
  return t;
}

// Does nothing without a device. A null texture is passed on, which is what happens for slots that
// were left empty.
void SetStage(int stage, IDirect3DBaseTexture9* texture) {
  if (IDirect3DDevice9Wrapper* device = Device()) device->SetTexture(DWORD(stage), texture);
}

// Clearing the slot after the release keeps a second pass from releasing the same texture again.
template <class T>
void ReleaseDevice(T** slot) {
  if (*slot) (*slot)->Release();
  *slot = nullptr;
}

}  // namespace

// ---- header queries ---------------------------------------------------------------

bool TextureBlockSwapHeader(void* header, size_t size) {
  // A null header counts as valid throughout, as it stands for a block without textures. Otherwise
  // the header is changed in place when it is big-endian, so it must be writable.
  return !header || SwapIfNeeded(static_cast<uint8_t*>(header), size);
}

bool TextureBlockIsValid(void* header, size_t size) {
  Counts c;
  return !header || Check(static_cast<uint8_t*>(header), size, &c);
}

uint32_t GetTextureBlockWorkSize(void* header, size_t size) {
  Counts c;
  if (!header || !Check(static_cast<uint8_t*>(header), size, &c)) return 0;
  // Each record needs 8 bytes for its texture pointer and 24 for its object, so 4 records need
  // 128. The result 0 covers an empty block, a refused header and a size beyond 32 bits alike.
  uint64_t bytes = c.Total() * 32;
  return bytes > 0xFFFFFFFFu ? 0 : uint32_t(bytes);
}

uint32_t GetTextureBlockWorkSizeB(void* header, size_t size) { return GetTextureBlockWorkSize(header, size); }

uint32_t GetTextureBlockDeviceSize(void*, size_t) { return 0; }

uint32_t GetTextureBlockCount(void* header, size_t size) {
  Counts c;
  if (!header || !Check(static_cast<uint8_t*>(header), size, &c)) return 0;
  // Counts the 2D records only, language variants included; cube and volume records are left out.
  return c.n2D;
}

const char* GetTextureBlockName(void* header, size_t size, uint32_t i) {
  Counts c;
  // Gives an empty string for a bad header or index, unlike TextureBlock::GetName, which gives
  // null for a bad index.
  if (!header || !Check(static_cast<uint8_t*>(header), size, &c) || i >= c.n2D) return "";
  return NameAt(static_cast<const uint8_t*>(header), size, NameField2D(i));
}

// ---- the block record -------------------------------------------------------------

const char* TextureBlock::GetName(uint32_t i) const {
  if (i >= count2D) return nullptr;
  return NameAt(header, headerSize, NameField2D(i));
}

// An exact, case-sensitive search in record order, so the first of several equal names wins.
// GetName cannot give null here, because the names were checked at creation.
int32_t TextureBlock::FindIndex2D(const char* name) const {
  if (!name) return -1;
  for (uint32_t i = 0; i < count2D; ++i)
    if (std::strcmp(GetName(i), name) == 0) return int32_t(i);
  return -1;
}

// Variants are refused because their slots have no texture. Their image is reached through the
// base name, whose slot was filled from the variant's record.
KW::CTextureIF* TextureBlock::FindTextureByName(const char* name) {
  int32_t i = FindIndex2D(name);
  if (i < 0 || IsLanguageVariant(GetName(uint32_t(i)))) return nullptr;
  return &objects2D[i];
}

// An index past the count leaves the stage as it is, while a valid index with an empty slot sets
// the stage to null.
void TextureBlock::Bind2D(int stage, uint32_t i) const {
  if (i < count2D) SetStage(stage, textures2D[i]);
}
void TextureBlock::BindCube(int stage, uint32_t i) const {
  if (i < countCube) SetStage(stage, texturesCube[i]);
}
void TextureBlock::BindVolume(int stage, uint32_t i) const {
  if (i < countVolume) SetStage(stage, texturesVolume[i]);
}

// Sizes are read from record i of the header, also when the image itself came from a language
// variant's record.
uint32_t TextureBlock::GetWidth2D(uint32_t i) const {
  return i < count2D ? base::LoadU32LE(header + kHeaderBytes + kRecord2D * i) : 0;
}
uint32_t TextureBlock::GetHeight2D(uint32_t i) const {
  return i < count2D ? base::LoadU32LE(header + kHeaderBytes + kRecord2D * i + 4) : 0;
}
uint32_t TextureBlock::GetWidthVolume(uint32_t i) const {
  if (i >= countVolume) return 0;
  // Volume records start behind all 2D and cube records: with two 2D and one cube record, the
  // first is at 24 + 56 + 24 = 104.
  return base::LoadU32LE(header + kHeaderBytes + kRecord2D * count2D + kRecordCube * countCube + kRecordVolume * i);
}
uint32_t TextureBlock::GetHeightVolume(uint32_t i) const {
  if (i >= countVolume) return 0;
  return base::LoadU32LE(header + kHeaderBytes + kRecord2D * count2D + kRecordCube * countCube + kRecordVolume * i + 4);
}

// ---- texture objects --------------------------------------------------------------

void KW::CTextureIF::BindFrame(int stage, int frame) {
  // Frames are the neighbouring 2D records. The 64-bit sum lets a frame before record 0 show as
  // negative: index 2 with frame -3 gives -1 and binds nothing. Bind2D turns away the indices past
  // the end.
  int64_t i = int64_t(index_) + frame;
  if (i >= 0 && i <= 0xFFFFFFFF) block_->Bind2D(stage, uint32_t(i));
}
void KW::CTextureIF::Bind(int stage) { block_->Bind2D(stage, index_); }
uint32_t KW::CTextureIF::GetWidth() { return block_->GetWidth2D(index_); }
uint32_t KW::CTextureIF::GetHeight() { return block_->GetHeight2D(index_); }
void KW::CCubeTextureIF::Bind(int stage) { block_->BindCube(stage, index_); }
void KW::CVolumeTextureIF::Bind(int stage) { block_->BindVolume(stage, index_); }
uint32_t KW::CVolumeTextureIF::GetWidth() { return block_->GetWidthVolume(index_); }
uint32_t KW::CVolumeTextureIF::GetHeight() { return block_->GetHeightVolume(index_); }
void KW::CTextureSystem::Bind(int stage) { SetStage(stage, bound_); }
// texture_ is assigned after Init, so it ends up as the given pointer whatever Init stores.
void KW::CTextureSystem::Set(IDirect3DTexture9Wrapper* texture, uint32_t width, uint32_t height) {
  Init(texture, width, height);
  texture_ = texture;
}

// ---- creation and release ---------------------------------------------------------

void SetTextureLanguageSource(int (*language)()) { gTextureLanguageSource.store(language, std::memory_order_release); }
int (*GetTextureLanguageSource())() { return gTextureLanguageSource.load(std::memory_order_acquire); }

// Runs the same check as creation, swap included, without making anything. A null header passes
// because creation accepts it too.
base::Status CheckTextureBlockHeader(void* header, size_t size) {
  Counts c;
  return header ? CheckWithReason(static_cast<uint8_t*>(header), size, &c) : base::Status{};
}

void* CreateTexturesFromBlock(TextureBlock* block, void* header, size_t headerSize, const void* data, size_t dataSize,
                              void* work) {
  return CreateTexturesFromBlock(block, header, headerSize, data, dataSize, work, nullptr);
}

// Returns the next free address in work, or null when the header is refused or work is missing. A
// texture that fails does not fail the block. The block is reset without releasing what it held,
// so a block in use must go through ReleaseTexturesFromBlock first.
void* CreateTexturesFromBlock(TextureBlock* block, void* header, size_t headerSize, const void* data, size_t dataSize,
                              void* work, std::vector<base::Error>* problems) {
  *block = TextureBlock{};
  if (!header) {
    header = gEmptyHeader;
    headerSize = sizeof gEmptyHeader;
  }
  uint8_t* h = static_cast<uint8_t*>(header);
  Counts c;
  if (base::Status st = CheckWithReason(h, headerSize, &c); !st) {
    if (problems) problems->push_back(st.error());
    return nullptr;
  }
  uint64_t total = c.Total();
  // Work may be null only for a block without records. This refusal adds nothing to problems.
  if (total > 0 && !work) return nullptr;
  // The header is kept by pointer, not copied; names and sizes are read from it for as long as the
  // block lives.
  block->header = h;
  block->headerSize = uint32_t(headerSize);
  block->count2D = c.n2D;
  block->countCube = c.nCube;
  block->countVolume = c.nVolume;

  // All pointer arrays come first, then all objects. For two 2D, one cube and one volume record
  // the pointers start at 0, 16 and 24, the objects at 32, 80 and 104, and the area ends at 128.
  uint8_t* w = static_cast<uint8_t*>(work);
  block->textures2D = reinterpret_cast<IDirect3DTexture9Wrapper**>(w);
  block->texturesCube = reinterpret_cast<IDirect3DCubeTexture9Wrapper**>(w + 8 * size_t(c.n2D));
  block->texturesVolume = reinterpret_cast<IDirect3DVolumeTexture9Wrapper**>(w + 8 * size_t(c.n2D + c.nCube));
  uint8_t* objects = w + 8 * total;
  block->objects2D = reinterpret_cast<KW::CTextureIF*>(objects);
  block->objectsCube = reinterpret_cast<KW::CCubeTextureIF*>(objects + 24 * size_t(c.n2D));
  block->objectsVolume = reinterpret_cast<KW::CVolumeTextureIF*>(objects + 24 * size_t(c.n2D + c.nCube));
  // The creation loops skip language variants, so their pointer slots must be null beforehand;
  // binding and release read these slots too.
  if (total > 0) std::memset(w, 0, 8 * total);

  // The language is asked for once per block, so all its textures use the same one. A later change
  // of language does not affect textures that already exist.
  int (*source)() = gTextureLanguageSource.load(std::memory_order_acquire);
  int language = source ? source() : 1;
  const char* suffix = kLanguageTextureSuffixes[language >= 0 && language <= 10 ? language : 1];
  std::vector<const char*> names2D(c.n2D), namesCube(c.nCube), namesVolume(c.nVolume);
  for (uint32_t i = 0; i < c.n2D; ++i) names2D[i] = NameAt(h, headerSize, NameField2D(i));
  for (uint32_t i = 0; i < c.nCube; ++i) namesCube[i] = NameAt(h, headerSize, NameFieldCube(c, i));
  for (uint32_t i = 0; i < c.nVolume; ++i) namesVolume[i] = NameAt(h, headerSize, NameFieldVolume(c, i));
  // 2D variants must follow their base record, while cube and volume variants may stand anywhere
  // in their list.
  std::vector<int32_t> src2D = ChooseSources(names2D, true, suffix);
  std::vector<int32_t> srcCube = ChooseSources(namesCube, false, suffix);
  std::vector<int32_t> srcVolume = ChooseSources(namesVolume, false, suffix);

  const uint8_t* records2D = h + kHeaderBytes;
  const uint8_t* recordsCube = records2D + kRecord2D * c.n2D;
  const uint8_t* recordsVolume = recordsCube + kRecordCube * c.nCube;
  // Device allocations of the block are measured as graphics memory.
  // A texture that cannot be made is left empty; its name and reason go to
  // the caller's list.
  auto note = [&](const base::Error& e, const char* name) {
    // An empty reason means success or a failure that set no reason, and neither is listed.
    if (problems && !e.what.empty())
      problems->push_back(base::Error::At("texture " + std::string(name) + ": " + e.what, e.offset));
  };
  // The loops below use continue and never return, so each begin reaches its matching end.
  GfxMemoryMarkBegin();
  for (uint32_t i = 0; i < c.n2D; ++i) {
    if (src2D[i] < 0) continue;
    base::Error why;
    // The slot follows the base record and the image follows the source: with sources 1, -1 the
    // texture from record 1 lands in slot 0 and slot 1 stays null.
    block->textures2D[i] = CreateBlockTexture2D(records2D + kRecord2D * src2D[i], data, dataSize, &why);
    note(why, names2D[i]);
  }
  for (uint32_t i = 0; i < c.nCube; ++i) {
    if (srcCube[i] < 0) continue;
    base::Error why;
    block->texturesCube[i] = CreateBlockCubeTexture(recordsCube + kRecordCube * srcCube[i], data, dataSize, &why);
    note(why, namesCube[i]);
  }
  for (uint32_t i = 0; i < c.nVolume; ++i) {
    if (srcVolume[i] < 0) continue;
    base::Error why;
    block->texturesVolume[i] =
        CreateBlockVolumeTexture(recordsVolume + kRecordVolume * srcVolume[i], data, dataSize, &why);
    note(why, namesVolume[i]);
  }
  GfxMemoryMarkEnd();

  // Every record gets its object so that no slot of the work area is left
  // unformed; only records with a source are registered.
  for (uint32_t i = 0; i < c.n2D; ++i) new (&block->objects2D[i]) KW::CTextureIF(block, i);
  // Each object keeps the block's address and an index, not the texture. The TextureBlock itself
  // must therefore not be moved or copied elsewhere while its objects are in use.
  for (uint32_t i = 0; i < c.nCube; ++i) new (&block->objectsCube[i]) KW::CCubeTextureIF(block, i);
  for (uint32_t i = 0; i < c.nVolume; ++i) new (&block->objectsVolume[i]) KW::CVolumeTextureIF(block, i);

  // Registration comes last, so a name found in the dictionary leads to a formed object whose slot
  // has already been filled. Records whose texture failed are registered too, with a null slot.
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  for (uint32_t i = 0; i < c.n2D; ++i)
    if (src2D[i] >= 0) dic->Register(names2D[i], &block->objects2D[i]);
  for (uint32_t i = 0; i < c.nCube; ++i)
    if (srcCube[i] >= 0) dic->Register(namesCube[i], &block->objectsCube[i]);
  for (uint32_t i = 0; i < c.nVolume; ++i)
    if (srcVolume[i] >= 0) dic->Register(namesVolume[i], &block->objectsVolume[i]);

  uintptr_t end = reinterpret_cast<uintptr_t>(w + 32 * total);
  // Rounds up to 16 bytes for the next user of the work area. If work is 16-byte aligned this adds
  // nothing, since 32 bytes per record keep the alignment; otherwise the result can lie up to 15
  // bytes further on.
  return reinterpret_cast<void*>((end + 15) & ~uintptr_t(15));
}

void* CreateTexturesFromBlockRef(TextureBlock* block, void* header, size_t headerSize, const void* data,
                                 size_t dataSize, void** cursor) {
  // Lets several blocks share one work area, each starting where the last one ended. On failure
  // the cursor stays put, so the next block can use the same space.
  void* end = CreateTexturesFromBlock(block, header, headerSize, data, dataSize, *cursor);
  if (end) *cursor = end;
  return end;
}

void ReleaseTexturesFromBlock(TextureBlock* block) {
  // A block without a header holds nothing to release.
  if (!block->header) return;
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  for (uint32_t i = 0; i < block->count2D; ++i) {
    // The name leaves the dictionary before the texture is released, so a lookup cannot lead to an
    // object whose texture is already gone. The names come from the header, which must still be in
    // memory here.
    dic->Unregister(block->GetName(i), &block->objects2D[i]);
    ReleaseDevice(&block->textures2D[i]);
  }
  // The positions of the cube and volume names depend on how many records stand before them, so
  // the counts are put together again from the block.
  Counts c{block->count2D, block->countCube, block->countVolume};
  for (uint32_t i = 0; i < block->countCube; ++i) {
    dic->Unregister(NameAt(block->header, block->headerSize, NameFieldCube(c, i)), &block->objectsCube[i]);
    ReleaseDevice(&block->texturesCube[i]);
  }
  for (uint32_t i = 0; i < block->countVolume; ++i) {
    dic->Unregister(NameAt(block->header, block->headerSize, NameFieldVolume(c, i)), &block->objectsVolume[i]);
    ReleaseDevice(&block->texturesVolume[i]);
  }
}

// ReleaseTexturesFromBlock drops its references before it returns, so there is no queue to report
// on.
bool TextureReleasePending() { return false; }

namespace KW {

bool CCaptureTexture::Create(uint32_t flags, uint32_t width, uint32_t height, uint32_t format) {
  // The old texture goes first, so Create can be called again on the same object to change its
  // size or format.
  Release();
  flags_ = flags;
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!device) {
    // The requested size is stored even when no texture can be made.
    Set(nullptr, width, height);
    return false;
  }
  // Bit 0 of flags selects a depth-stencil texture, which is always D24S8; format then has no
  // effect.
  const bool depth = (flags & 1) != 0;
  IDirect3DTexture9* tex = nullptr;
  GfxEnterResourceLock();
  HRESULT hr =
      device->CreateTexture(width, height, 1, depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET,
                            depth ? D3DFMT_D24S8 : static_cast<D3DFORMAT>(format), D3DPOOL_DEFAULT, &tex, nullptr);
  GfxLeaveResourceLock();
  // A pointer handed back along with a failure is released and cleared, so that below a null tex
  // alone means failure.
  if (FAILED(hr) && tex) {
    tex->Release();
    tex = nullptr;
  }
  Set(static_cast<IDirect3DTexture9Wrapper*>(tex), width, height);
  return tex != nullptr;
}

void CCaptureTexture::Capture(uint32_t clearFlags) {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!device) return;
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* dest = nullptr;
  // The source must match the kind of texture that Create made, hence the test of the same flag
  // bit.
  if (flags_ & 1)
    device->GetDepthStencilSurface(&source);
  else
    device->GetRenderTarget(0, &source);
  if (IDirect3DTexture9Wrapper* tex = GetTexture()) {
    if (FAILED(tex->GetSurfaceLevel(0, &dest))) dest = nullptr;
  }
  // The copy is skipped when either surface is missing, for example after a failed Create.
  if (source && dest) device->StretchRect(source, nullptr, dest, nullptr, D3DTEXF_NONE);
  // Both getters add a reference to the surface they return. Without these releases each capture
  // would leak one and keep the surfaces alive.
  if (source) source->Release();
  if (dest) dest->Release();
  // Clearing must come after the copy, or the captured picture would be lost. It also happens when
  // the copy was skipped.
  uint32_t clear = 0;
  if (clearFlags & 1) clear |= D3DCLEAR_TARGET;
  // Either bit clears depth and stencil together: clearFlags 4 clears both, and 3 clears the
  // colour target as well.
  if (clearFlags & 6) clear |= D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if (clear) GfxClear(clear);
}

void CCaptureTexture::Release() {
  if (IDirect3DTexture9Wrapper* tex = GetTexture()) tex->Release();
  // Dropping the pointer makes a second Release harmless, and the last size stays readable.
  Set(nullptr, GetWidth(), GetHeight());
}

}  // namespace KW
