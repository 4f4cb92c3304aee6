// Writer of movie files ("FWS", or "CWS" compressed with zlib) for test
// fixtures, fuzz seeds and the demo skits: bitmaps (JPEG through libjpeg,
// with or without the shared JPEG tables and with an alpha plane; PNG
// through libpng; lossless), rectangle shapes filled with a bitmap,
// placements, removals, labels, actions, sounds and frames. Tags are added
// in order; Finish writes the header with the frame count of the frames
// shown (or the count given).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// 8-bit BGRA pixels, straight alpha.
struct SwfImage {
  uint32_t width = 0, height = 0;
  Bytes bgra;
};
// A picture of one colour.
SwfImage SolidSwfImage(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// JPEG and PNG encodings of an image (tests compare the kit's decoding with
// the libraries').
Bytes EncodeJpeg(const SwfImage& image, int quality);
Bytes EncodePng(const SwfImage& image);

struct SwfMatrixDesc {
  float scaleX = 1, scaleY = 1, rotate0 = 0, rotate1 = 0;
  int32_t tx = 0, ty = 0;  // twips
};
struct SwfColorDesc {
  int16_t mul[4] = {256, 256, 256, 256};  // R, G, B, A
  int16_t add[4] = {0, 0, 0, 0};
};

class SwfWriter {
 public:
  // Stage in pixels; rate in frames a second.
  SwfWriter(uint32_t width, uint32_t height, float rate, uint8_t version = 8);

  // Bitmaps; each returns its character id.
  uint16_t JpegBitmap(const SwfImage& image, int quality = 90);              // DefineBitsJPEG2
  uint16_t JpegBitmapWithAlpha(const SwfImage& image, int quality = 90);     // DefineBitsJPEG3
  uint16_t JpegBitmapSharedTables(const SwfImage& image, int quality = 90);  // JPEGTables once, then DefineBits
  uint16_t PngBitmap(const SwfImage& image);                                 // DefineBitsJPEG2 holding a PNG
  // DefineBitsLossless (version 1) or DefineBitsLossless2 (version 2) in
  // format 5 (32-bit) or 3 (colour-mapped: the image's distinct colours, at
  // most 256).
  uint16_t LosslessBitmap(const SwfImage& image, int version, int format = 5);
  // A bitmap tag of the given code from encoded image bytes as they are.
  uint16_t ImageBitmap(uint16_t code, const Bytes& imageBytes);
  // A rectangle shape (DefineShape, 2 or 3) of the bitmap's size in pixels
  // filled with the bitmap.
  uint16_t BitmapShape(uint16_t bitmapId, uint32_t width, uint32_t height, int version = 1);
  uint16_t Sound(bool stereo, uint32_t sampleCount);  // DefineSound, uncompressed 16-bit at 44 kHz

  void Place(uint16_t characterId, uint16_t depth, const SwfMatrixDesc* matrix = nullptr,
             const SwfColorDesc* color = nullptr);                                        // PlaceObject2
  void PlaceVersion1(uint16_t characterId, uint16_t depth, const SwfMatrixDesc& matrix);  // PlaceObject
  void Move(uint16_t depth, const SwfMatrixDesc* matrix, const SwfColorDesc* color = nullptr);
  void Remove(uint16_t depth);                                // RemoveObject2
  void RemoveVersion1(uint16_t characterId, uint16_t depth);  // RemoveObject
  void Free(uint16_t characterId);                            // FreeCharacter
  void Label(const std::string& name);
  void StartSound(uint16_t soundId);

  // One DoAction tag per call.
  void Stop();
  void Play();
  void GotoFrame(uint16_t frame);
  void GotoLabel(const std::string& label);
  void NextFrame();
  void PrevFrame();
  void FSCommand(const std::string& command, const std::string& args);
  // A DoAction of raw action records (an end record is added).
  void Actions(const Bytes& records);

  void ShowFrame();
  // Any tag, as given.
  void Tag(uint16_t code, const Bytes& body);
  uint32_t FramesShown() const { return frames_; }

  // The file, with the header's frame count = the frames shown (or
  // `frameCount` when not negative).
  Bytes Finish(bool compressed, int32_t frameCount = -1) const;

 private:
  uint16_t NextId() { return nextId_++; }
  uint32_t width_, height_;
  float rate_;
  uint8_t version_;
  Bytes tags_;
  uint16_t nextId_ = 1;
  uint32_t frames_ = 0;
  bool tablesWritten_ = false;
};

// Bit fields, most significant bit first (the movie header's rectangle,
// matrices and colour transforms).
class SwfBitWriter {
 public:
  void U(uint32_t value, unsigned bits);
  void S(int32_t value, unsigned bits) { U(uint32_t(value), bits); }
  Bytes Take();

 private:
  Bytes out_;
  uint32_t acc_ = 0;
  unsigned n_ = 0;
};
// Bits a signed value needs.
unsigned SwfSignedBits(int32_t v);

// The ".tof" cue table: "CHTTOFF\0", N, 0, the file size, then N entries of
// {first frame, value word}.
struct CueTableEntry {
  uint32_t firstFrame = 0;
  uint32_t value = 0;
};
Bytes WriteCueTable(const std::vector<CueTableEntry>& entries);

// The skit voice bank "SkitSoundFiles.awb" in our layout: "KWAWB01\0", the
// wave count, 0, then {offset, size} per wave and the waves (WAV images);
// a wave of size 0 is absent.
Bytes WriteVoiceBank(const std::vector<Bytes>& waves);

}  // namespace tools
