// Texture objects and texture blocks. A texture block is a header (".txm",
// or a header member of a pack) listing 2D, cube and volume textures with
// their sizes and names, and a data file (".txv") holding one size-prefixed
// DDS image per texture. Creating a block makes the device textures and one
// texture object per record and registers the objects by name in the shared
// texture dictionary; a record whose name carries the current language's
// suffix lends its image to the plain-named record instead.
//
// Headers come from files: every operation takes the header's size, and a
// header whose counts, records or names do not fit in it is refused (it
// counts as empty and its block creates nothing).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

class IDirect3DBaseTexture9;
class IDirect3DTexture9Wrapper;
class IDirect3DCubeTexture9Wrapper;
class IDirect3DVolumeTexture9Wrapper;
struct TextureBlock;

namespace KW {

// Base of every texture object: binds itself to a sampler stage.
class CTextureBase {
 public:
  virtual ~CTextureBase() = default;
  // Texture-pattern animation binds the texture `frame` records further on.
  virtual void BindFrame(int stage, int frame) {
    (void)frame;
    Bind(stage);
  }
  virtual void Bind(int stage) = 0;
  virtual uint32_t GetWidth() = 0;
  virtual uint32_t GetHeight() = 0;
  virtual bool UsesStrictAlphaTest() { return false; }
};

// A 2D texture of a block.
class CTextureIF : public CTextureBase {
 public:
  CTextureIF(TextureBlock* block, uint32_t index) : block_(block), index_(index) {}
  void BindFrame(int stage, int frame) override;
  void Bind(int stage) override;
  uint32_t GetWidth() override;
  uint32_t GetHeight() override;
  uint32_t GetIndex() const { return index_; }

 private:
  TextureBlock* block_;
  uint32_t index_;
};

class CCubeTextureIF : public CTextureBase {
 public:
  CCubeTextureIF(TextureBlock* block, uint32_t index) : block_(block), index_(index) {}
  void Bind(int stage) override;
  uint32_t GetWidth() override { return 1; }
  uint32_t GetHeight() override { return 1; }

 private:
  TextureBlock* block_;
  uint32_t index_;
};

class CVolumeTextureIF : public CTextureBase {
 public:
  CVolumeTextureIF(TextureBlock* block, uint32_t index) : block_(block), index_(index) {}
  void Bind(int stage) override;
  uint32_t GetWidth() override;
  uint32_t GetHeight() override;

 private:
  TextureBlock* block_;
  uint32_t index_;
};

// Wraps a device texture made elsewhere (a render target's texture, a screen
// or depth capture).
class CTextureSystem : public CTextureBase {
 public:
  CTextureSystem() = default;
  CTextureSystem(IDirect3DTexture9Wrapper* texture, uint32_t width, uint32_t height) { Set(texture, width, height); }
  void Set(IDirect3DTexture9Wrapper* texture, uint32_t width, uint32_t height);
  // Any device texture (the color look-up volume, for one): bound as it is;
  // GetTexture answers only a 2D texture given through Set.
  void Init(IDirect3DBaseTexture9* texture, uint32_t width, uint32_t height) {
    texture_ = nullptr;
    bound_ = texture;
    width_ = width;
    height_ = height;
  }
  void Bind(int stage) override;
  uint32_t GetWidth() override { return width_; }
  uint32_t GetHeight() override { return height_; }
  IDirect3DTexture9Wrapper* GetTexture() const { return texture_; }

 private:
  IDirect3DTexture9Wrapper* texture_ = nullptr;
  IDirect3DBaseTexture9* bound_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

// A screen or depth capture: a one-level texture in the default pool.
class CCaptureTexture : public CTextureSystem {
 public:
  using CTextureSystem::CTextureSystem;
  // flags bit 0: a depth capture (D24S8 depth-stencil texture); otherwise a
  // render-target texture of the given format. False when the device
  // refuses (no texture is kept then).
  bool Create(uint32_t flags, uint32_t width, uint32_t height, uint32_t format);  // format: a D3DFORMAT value
  void Release();
  uint32_t GetFlags() const { return flags_; }
  // Copies the current depth-stencil surface (a depth capture) or colour
  // target 0 into the texture, then clears the current targets with the
  // stored clear values: bit 0 of `clearFlags` clears colour, bit 1 or 2
  // depth and stencil together.
  void Capture(uint32_t clearFlags);

 private:
  uint32_t flags_ = 0;
};

}  // namespace KW

// The name suffixes of the language variants, indexed by text language.
extern const char* const kLanguageTextureSuffixes[11];
// Where the blocks created from now on read the text language (0..10) whose
// variants they use: the text system's, installed at start-up. Without a
// source, or for another value, English (1).
void SetTextureLanguageSource(int (*language)());
int (*GetTextureLanguageSource())();

// Runtime record of one created block. The header must outlive it.
struct TextureBlock {
  const uint8_t* header = nullptr;  // swapped, in machine order
  uint32_t headerSize = 0;
  uint32_t count2D = 0;
  uint32_t countCube = 0;
  uint32_t countVolume = 0;
  IDirect3DTexture9Wrapper** textures2D = nullptr;
  IDirect3DCubeTexture9Wrapper** texturesCube = nullptr;
  IDirect3DVolumeTexture9Wrapper** texturesVolume = nullptr;
  KW::CTextureIF* objects2D = nullptr;
  KW::CCubeTextureIF* objectsCube = nullptr;
  KW::CVolumeTextureIF* objectsVolume = nullptr;

  // Name of 2D record i: null past the end, "" for an empty name.
  const char* GetName(uint32_t i) const;
  // The 2D record whose name equals `name` byte for byte; -1 when none.
  int32_t FindIndex2D(const char* name) const;
  // Null as well for a language-variant record (it has no texture).
  KW::CTextureIF* FindTextureByName(const char* name);
  void Bind2D(int stage, uint32_t i) const;
  void BindCube(int stage, uint32_t i) const;
  void BindVolume(int stage, uint32_t i) const;
  uint32_t GetWidth2D(uint32_t i) const;
  uint32_t GetHeight2D(uint32_t i) const;
  uint32_t GetWidthVolume(uint32_t i) const;
  uint32_t GetHeightVolume(uint32_t i) const;
};

// Converts a big-endian header (version word reading 0x00000200) to machine
// order in place, once. False when the header does not hold its records
// (nothing is then changed). A null header is the empty header: true.
bool TextureBlockSwapHeader(void* header, size_t size);
// True when the header (swapped if needed) holds its records and names.
bool TextureBlockIsValid(void* header, size_t size);
// The same with the reason and the header offset of a refusal.
base::Status CheckTextureBlockHeader(void* header, size_t size);
// (n2D + nCube + nVol) x 32 bytes; 0 for a null or refused header.
uint32_t GetTextureBlockWorkSize(void* header, size_t size);
uint32_t GetTextureBlockWorkSizeB(void* header, size_t size);
// No separate device-memory area: 0.
uint32_t GetTextureBlockDeviceSize(void* header, size_t size);
uint32_t GetTextureBlockCount(void* header, size_t size);
// Name of 2D record i; "" when out of range or refused.
const char* GetTextureBlockName(void* header, size_t size, uint32_t i);

// Creates the textures and objects of a block in the work area (of
// GetTextureBlockWorkSize bytes) and registers them by name. Returns the end
// of the work area rounded up to 16, or null when the header is refused (the
// block is then empty). Images are read from `data` only while creating.
void* CreateTexturesFromBlock(TextureBlock* block, void* header, size_t headerSize, const void* data, size_t dataSize,
                              void* work);
// The same, adding to `problems` a refused header's reason, or one error per
// texture that could not be made ("texture NAME: why", at its offset in the
// data file).
void* CreateTexturesFromBlock(TextureBlock* block, void* header, size_t headerSize, const void* data, size_t dataSize,
                              void* work, std::vector<base::Error>* problems);
// The same with the work address read from and written back to *cursor.
void* CreateTexturesFromBlockRef(TextureBlock* block, void* header, size_t headerSize, const void* data,
                                 size_t dataSize, void** cursor);
// Unregisters every name and releases every device texture of the block.
void ReleaseTexturesFromBlock(TextureBlock* block);
// Whether released device textures may still be in use: never.
bool TextureReleasePending();
