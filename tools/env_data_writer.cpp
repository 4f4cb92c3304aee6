// Environment data writers: fog and 2D sky data in either byte order,
// light, post-effect, sky and water data.
#include "tools/env_data_writer.h"

#include <cstring>

namespace tools {

namespace {
// Row stride shared by all six fog sections. Rows shorter than this leave their tail at zero.
constexpr size_t kEntry = 68;

// Fixed part of a fog file plus its string area, kept in separate buffers so that name offsets are
// known before the two are joined. The setters take absolute file offsets, which must lie inside
// the size given at construction. The string area starts with one zero byte, so a real name never
// gets offset 0.
class FogOut {
 public:
  FogOut(base::Endian order, size_t size) : order_(order), bytes_(size, 0), strings_(1, 0) {}
  void F(size_t at, float v) { base::StoreF32(bytes_.data() + at, v, order_); }
  void U32(size_t at, uint32_t v) { base::StoreU32(bytes_.data() + at, v, order_); }
  void U8(size_t at, uint8_t v) { bytes_[at] = v; }
  // Big-endian images keep the offset in the field's first four bytes.
  void Name(size_t at, const std::string& s) {
    // The field keeps its zero bytes, and offset 0 therefore stands for no name.
    if (s.empty()) return;
    // Offsets count from the start of the string area, not of the file. Naming "ab" and then "c"
    // gives 1 and 4, since "ab" and its terminator take bytes 1 to 3. Equal names are stored
    // again, not shared.
    const uint32_t offset = uint32_t(strings_.size());
    strings_.insert(strings_.end(), s.begin(), s.end());
    strings_.push_back(0);
    if (order_ == base::Endian::Big)
      base::StoreU32BE(bytes_.data() + at, offset);
    else
      base::StoreU64LE(bytes_.data() + at, offset);
  }
  // Joins the two buffers and moves the result out, so it can be called once, after the last
  // setter.
  Bytes Finish() {
    // Must come before the insert: at this point the size is the place where the string area will
    // begin.
    U32(36, uint32_t(bytes_.size()));
    bytes_.insert(bytes_.end(), strings_.begin(), strings_.end());
    return std::move(bytes_);
  }

 private:
  base::Endian order_;
  Bytes bytes_;
  Bytes strings_;
};
}  // namespace

Bytes WriteFogData(const FogDataDesc& d, base::Endian order) {
  const size_t counts[6] = {d.a.size(), d.b.size(), d.c.size(), d.d.size(), d.e.size(), d.f.size()};
  // Each count sits four bytes after its table offset in kFogSectionOffsetAt. In the header the E
  // pair (44, 48) comes before the D pair (52, 56), although D's rows come first in the file.
  const size_t countAt[6] = {16, 24, 32, 56, 48, 64};
  size_t offsets[6];
  // Rows start right behind the 68-byte header. With two A rows and one B row, A is at 68, B at
  // 204 and C at 272. An empty section takes no space and gets the same offset as the section
  // after it.
  size_t next = 68;
  for (int s = 0; s < 6; ++s) {
    offsets[s] = next;
    next += kEntry * counts[s];
  }
  FogOut o(order, next);
  for (int s = 0; s < 6; ++s) {
    o.U32(kFogSectionOffsetAt[s], uint32_t(offsets[s]));
    o.U32(countAt[s], uint32_t(counts[s]));
  }
  o.U32(8, 1);
  for (int k = 0; k < 4; ++k) o.U8(40 + k, d.switches[k]);
  for (size_t i = 0; i < d.a.size(); ++i) {
    const FogADesc& e = d.a[i];
    const size_t at = offsets[0] + kEntry * i;
    // A name starts the row in sections A to D and F. The little-endian form fills bytes 0 to 7,
    // so the other fields begin at 8.
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    for (int k = 0; k < 3; ++k) o.F(at + 16 + 4 * k, e.color[k]);
    o.F(at + 28, e.value3);
    o.U8(at + 32, e.value4);
  }
  for (size_t i = 0; i < d.b.size(); ++i) {
    const FogBDesc& e = d.b[i];
    const size_t at = offsets[1] + kEntry * i;
    o.Name(at, e.name);
    const float v[6] = {e.value1, e.value2, e.angle, e.percent1, e.percent2, e.value3};
    for (int k = 0; k < 6; ++k) o.F(at + 8 + 4 * k, v[k]);
    o.U8(at + 32, e.value4);
    o.U8(at + 33, e.mode);
  }
  for (size_t i = 0; i < d.c.size(); ++i) {
    const FogCDesc& e = d.c[i];
    const size_t at = offsets[2] + kEntry * i;
    o.Name(at, e.name);
    for (int k = 0; k < 5; ++k) o.F(at + 8 + 4 * k, e.values[k]);
    o.U8(at + 28, e.switch1);
    o.U8(at + 29, e.switch2);
    o.U8(at + 30, e.value6);
    o.F(at + 32, e.value7);
  }
  for (size_t i = 0; i < d.d.size(); ++i) {
    const FogDDesc& e = d.d[i];
    const size_t at = offsets[3] + kEntry * i;
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    o.U8(at + 16, e.value3);
    o.F(at + 20, e.value4);
  }
  for (size_t i = 0; i < d.e.size(); ++i) {
    const FogEDesc& e = d.e[i];
    const size_t at = offsets[4] + kEntry * i;
    // E rows differ from the other sections: they open with four single bytes and hold the name at
    // 40, behind the values (8 to 23) and the color (24 to 39).
    o.U8(at, e.index);
    o.U8(at + 1, e.enabled);
    o.U8(at + 2, e.value1);
    o.U8(at + 3, e.value2);
    o.F(at + 4, e.angle);
    for (int k = 0; k < 4; ++k) {
      o.F(at + 8 + 4 * k, e.values[k]);
      o.F(at + 24 + 4 * k, e.color[k]);
    }
    o.Name(at + 40, e.name);
  }
  for (size_t i = 0; i < d.f.size(); ++i) {
    const FogFDesc& e = d.f[i];
    const size_t at = offsets[5] + kEntry * i;
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    o.U8(at + 16, e.enabled);
    o.U8(at + 17, e.mode);
    // The signed value keeps its bit pattern, so -1 is stored as 255.
    o.U8(at + 18, uint8_t(e.value3));
    o.U8(at + 19, e.hasValue4);
    o.U8(at + 20, e.value4);
    o.F(at + 24, e.value5);
  }
  Bytes b = o.Finish();
  // Copies seven letters and the terminating zero, the same in both byte orders. The 68-byte
  // header exists even with no rows, so the copy fits.
  std::memcpy(b.data(), "KZ5FOGD", 8);
  return b;
}

Bytes WriteLightData(const LightDataDesc& d) {
  // The fixed part ends at 484, exactly where the 25 floats written from 384 stop. Two keyed
  // entries give a file of 484 + 128 = 612 bytes, the second one at 548.
  constexpr size_t kKeyed = 484;
  Bytes b(kKeyed + 64 * d.keyed.size(), 0);
  auto f = [&](size_t at, float v) { base::StoreF32LE(b.data() + at, v); };
  std::memcpy(b.data(), "KZ5LITD", 8);
  base::StoreU32LE(b.data() + 12, uint32_t(kKeyed));
  base::StoreU32LE(b.data() + 16, uint32_t(d.keyed.size()));
  // Three blocks of four floats at 48, 64 and 80, ending where the color starts at 96.
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 4; ++k) f(48 + 16 * t + 4 * k, d.typed[t][k]);
  for (int k = 0; k < 4; ++k) {
    f(96 + 4 * k, d.color[k]);
    f(128 + 4 * k, d.ambient[k]);
  }
  f(256, d.intensity[0]);
  f(260, d.intensity[1]);
  // The two directions fill 264 to 287, so the byte at 288 follows them directly.
  for (int l = 0; l < 2; ++l)
    for (int k = 0; k < 3; ++k) f(264 + 12 * l + 4 * k, d.direction[l][k]);
  b[288] = d.cameraRelative;
  for (int k = 0; k < 25; ++k) f(384 + 4 * k, d.current[k]);
  for (size_t i = 0; i < d.keyed.size(); ++i) {
    // An entry uses the first 20 of its 64 bytes, key and four floats, and the rest stays zero.
    const size_t at = kKeyed + 64 * i;
    base::StoreU32LE(b.data() + at, uint32_t(d.keyed[i].key));
    for (int k = 0; k < 4; ++k) f(at + 4 + 4 * k, d.keyed[i].values[k]);
  }
  return b;
}

namespace {
// Writes the free-form fields relative to the entry start, little-endian. Floats go first, then
// integers, then bytes, so where offsets overlap the later kind wins: a byte set inside a float
// replaces just that byte. Offsets must stay within the entry, or the write lands in whatever
// follows it.
void PutFields(uint8_t* e, const EntryFields& f) {
  for (const auto& [at, v] : f.floats) base::StoreF32LE(e + at, v);
  for (const auto& [at, v] : f.ints) base::StoreU32LE(e + at, uint32_t(v));
  for (const auto& [at, v] : f.bytes) e[at] = v;
}
void PutFloats(uint8_t* p, const float* v, int n) {
  for (int k = 0; k < n; ++k) base::StoreF32LE(p + 4 * k, v[k]);
}
}  // namespace

Bytes WritePostEffectData(const PostEffectDataDesc& d) {
  // Row sizes of sections A to F. The loops below repeat these numbers as literals, so a change
  // has to be made in both places.
  constexpr size_t kSize[6] = {64, 64, 36, 64, 128, 516};
  const size_t counts[6] = {d.a.size(), d.b.size(), d.c.size(), d.d.size(), d.e.size(), d.f.size()};
  // Sections follow the 64-byte header. One A row and one C row give A at 64, B and C both at 128,
  // and D to F at 164.
  size_t offsets[6], next = 64;
  for (int s = 0; s < 6; ++s) {
    offsets[s] = next;
    next += kSize[s] * counts[s];
  }
  Bytes strings(1, 0);
  Bytes b(next, 0);
  std::memcpy(b.data(), "KZ5PSTD", 8);
  for (int s = 0; s < 6; ++s) {
    base::StoreU32LE(b.data() + kPostSectionOffsetAt[s], uint32_t(offsets[s]));
    // The count follows its offset directly. The pairs skip the word at 36, between C and D, which
    // takes the position of the string area.
    base::StoreU32LE(b.data() + kPostSectionOffsetAt[s] + 4, uint32_t(counts[s]));
  }
  for (size_t i = 0; i < d.a.size(); ++i) {
    const PostADesc& a = d.a[i];
    uint8_t* e = b.data() + offsets[0] + 64 * i;
    base::StoreU32LE(e, uint32_t(a.id));
    e[4] = a.on;
    e[5] = a.value1;
    e[6] = a.switch1;
    e[7] = a.value2;
    base::StoreF32LE(e + 8, a.value3);
    PutFloats(e + 12, a.color, 4);
    e[28] = a.switch2;
  }
  for (size_t i = 0; i < d.b.size(); ++i) {
    const PostBDesc& x = d.b[i];
    uint8_t* e = b.data() + offsets[1] + 64 * i;
    base::StoreU32LE(e, uint32_t(x.key));
    e[4] = x.on;
    e[5] = x.switch1;
    e[6] = x.switch2;
    e[7] = x.value1;
    e[8] = x.switch3;
    base::StoreF32LE(e + 12, x.value2);
    PutFloats(e + 16, x.color1, 3);
    PutFloats(e + 28, x.color2, 3);
    base::StoreF32LE(e + 40, x.alpha);
  }
  for (size_t i = 0; i < d.c.size(); ++i) {
    const PostCDesc& x = d.c[i];
    uint8_t* e = b.data() + offsets[2] + 36 * i;
    // C is the one section here with names. The 64-bit offset counts from the string area, whose
    // leading zero byte keeps 0 free for no name.
    if (!x.name.empty()) {
      base::StoreU64LE(e, strings.size());
      strings.insert(strings.end(), x.name.begin(), x.name.end());
      strings.push_back(0);
    }
    PutFloats(e + 8, x.values, 3);
  }
  for (size_t i = 0; i < d.d.size(); ++i) {
    const PostDDesc& x = d.d[i];
    uint8_t* e = b.data() + offsets[3] + 64 * i;
    e[0] = x.on;
    PutFloats(e + 4, x.values, 3);
    base::StoreU32LE(e + 16, uint32_t(x.value4));
    base::StoreF32LE(e + 20, x.alpha);
  }
  for (size_t i = 0; i < d.e.size(); ++i) {
    const PostEDesc& x = d.e[i];
    uint8_t* e = b.data() + offsets[4] + 128 * i;
    e[0] = x.on;
    PutFloats(e + 4, x.direction, 3);
    base::StoreF32LE(e + 16, x.strength);
    PutFloats(e + 20, x.further, 9);
  }
  for (size_t i = 0; i < d.f.size(); ++i) {
    const PostFDesc& x = d.f[i];
    uint8_t* e = b.data() + offsets[5] + 516 * i;
    e[0] = x.on;
    e[1] = x.mode;
    e[2] = x.value1;
    e[3] = x.value2;
    PutFloats(e + 4, x.directionA, 3);
    base::StoreU32LE(e + 16, uint32_t(x.value3));
    e[28] = x.extraPass;
    PutFloats(e + 4 * 18, x.color, 4);
    PutFloats(e + 4 * 29, x.directionB, 3);
    // Points are stored by component: the eight first coordinates in fields 65 to 72, the second
    // in 81 to 88, the third in 97 to 104. For k = 2 and c = 1 the field is 65 + 16 + 2 = 83, at
    // byte 332 of the entry.
    for (size_t k = 0; k < 8; ++k)
      for (size_t c = 0; c < 3; ++c) base::StoreF32LE(e + 4 * (65 + 16 * c + k), x.points[k][c]);
    // Has to run last so that a field given by offset replaces a named one at the same place.
    PutFields(e, x.fields);
  }
  // Taken before the strings are appended, when the size equals the start of the string area. The
  // row pointers above also depend on the buffer not growing until then.
  base::StoreU32LE(b.data() + 36, uint32_t(b.size()));
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

Bytes WriteSkyData(const SkyDataDesc& d) {
  constexpr size_t kMain = 256, kTables = 256 + 256;
  // D entries are 32 bytes shorter than those of A, B and C.
  const size_t partSize[4] = {288, 288, 288, 256};
  size_t next = kTables;
  const size_t keysAt = next;
  next += 64 * d.keys.size();
  const size_t gradientsAt = next;
  next += 64 * d.gradients.size();
  // Both extra records are present in the file even when they are off, so they need an offset but
  // no count. With one key and no gradients, the keys are at 512, the extras at 576 and 640, and
  // the parts begin at 704.
  const size_t extraAt[2] = {next, next + 64};
  next += 128;
  size_t partAt[4];
  for (int p = 0; p < 4; ++p) {
    partAt[p] = next;
    next += partSize[p] * d.parts[p].size();
  }
  Bytes b(next, 0);
  uint8_t* o = b.data();
  std::memcpy(o, "KZ5SKYD", 8);
  base::StoreU32LE(o + 12, uint32_t(keysAt));
  base::StoreU32LE(o + 16, uint32_t(d.keys.size()));
  base::StoreU32LE(o + 20, uint32_t(extraAt[0]));
  base::StoreU32LE(o + 28, uint32_t(extraAt[1]));
  base::StoreU32LE(o + 36, uint32_t(gradientsAt));
  base::StoreU32LE(o + 40, uint32_t(d.gradients.size()));
  // Offset and count pairs run from 44, so part D has its pair at 68 and 72.
  for (int p = 0; p < 4; ++p) {
    base::StoreU32LE(o + 44 + 8 * p, uint32_t(partAt[p]));
    base::StoreU32LE(o + 48 + 8 * p, uint32_t(d.parts[p].size()));
  }
  uint8_t* m = o + kMain;
  m[0] = d.on;
  PutFloats(m + 4, d.values, 2);
  m[104] = d.gradientOn;
  // The four gradient values are split: the first two go to 108, the last two to 132, behind the
  // scale that fills 116 to 131.
  PutFloats(m + 108, d.gradientValues, 2);
  PutFloats(m + 116, d.gradientScale, 4);
  PutFloats(m + 132, d.gradientValues + 2, 2);
  PutFloats(m + 172, d.partC, 2);
  PutFloats(m + 236, d.color, 3);
  for (size_t i = 0; i < d.keys.size(); ++i) {
    base::StoreF32LE(o + keysAt + 64 * i, d.keys[i].position);
    PutFloats(o + keysAt + 64 * i + 4, d.keys[i].color, 3);
  }
  for (size_t i = 0; i < d.gradients.size(); ++i) {
    const SkyGradientDesc& g = d.gradients[i];
    uint8_t* e = o + gradientsAt + 64 * i;
    // Byte 0 of a gradient stays zero, and the switch is at byte 1, unlike in the extra records.
    e[1] = g.on;
    e[2] = g.value1;
    base::StoreF32LE(e + 4, g.value2);
    base::StoreF32LE(e + 8, g.value3);
    PutFloats(e + 12, g.color, 4);
  }
  for (int x = 0; x < 2; ++x) {
    const SkyExtraDesc& s = d.extra[x];
    uint8_t* e = o + extraAt[x];
    e[0] = s.on;
    e[1] = s.value1;
    PutFloats(e + 4, s.angles, 2);
    base::StoreF32LE(e + 12, s.value2);
    PutFloats(e + 16, s.color, 4);
    // Only the first extra record stores these two. Values set in the second are ignored.
    if (x == 0) {
      base::StoreF32LE(e + 32, s.value3);
      base::StoreF32LE(e + 36, s.value4);
    }
  }
  for (int p = 0; p < 4; ++p)
    for (size_t i = 0; i < d.parts[p].size(); ++i) {
      uint8_t* e = o + partAt[p] + partSize[p] * i;
      e[0] = d.parts[p][i].key;
      e[1] = d.parts[p][i].on;
      // Runs after the key and switch, so a byte field at offset 0 or 1 overrides them.
      PutFields(e, d.parts[p][i].fields);
    }
  // Works on words already stored little-endian, so it must follow PutFields: 01 00 00 00 becomes
  // 00 00 00 01. The empty check matters because D is the last section, and with no entry its
  // offset is the end of the buffer.
  if (d.partDBigEndian && !d.parts[3].empty())
    for (size_t at : {32, 36, 40}) base::Swap32InPlace(o + partAt[3] + at);
  return b;
}

Bytes WriteSky2DData(const Sky2DDataDesc& d, base::Endian order) {
  constexpr size_t kHeader = 256, kLayers = 256 + 128;
  // Layers start at 384, behind the header and a 128-byte main record. Three A layers put B at 384
  // + 3 * 128 = 768.
  const size_t aAt = kLayers, bAt = kLayers + 128 * d.a.size();
  Bytes b(bAt + 128 * d.b.size(), 0);
  uint8_t* o = b.data();
  auto f = [&](uint8_t* p, float v) { base::StoreF32(p, v, order); };
  std::memcpy(o, "KZ5SK2D", 8);
  base::StoreU32(o + 8, 1, order);
  base::StoreU32(o + 12, uint32_t(aAt), order);
  base::StoreU32(o + 16, uint32_t(d.a.size()), order);
  base::StoreU32(o + 20, uint32_t(bAt), order);
  base::StoreU32(o + 24, uint32_t(d.b.size()), order);
  o[kHeader] = d.on;
  for (int k = 0; k < 3; ++k) f(o + kHeader + 68 + 4 * k, d.origin[k]);
  f(o + kHeader + 80, d.scale);
  // A and B layers share one layout, so a single loop writes both.
  const std::vector<Sky2DLayerDesc>* sets[2] = {&d.a, &d.b};
  const size_t at[2] = {aAt, bAt};
  for (int s = 0; s < 2; ++s)
    for (size_t i = 0; i < sets[s]->size(); ++i) {
      const Sky2DLayerDesc& l = (*sets[s])[i];
      uint8_t* e = o + at[s] + 128 * i;
      e[0] = l.key;
      e[1] = l.on;
      // Position fills 4 to 15 and angles 16 to 27 of the layer.
      for (int k = 0; k < 3; ++k) {
        f(e + 4 + 4 * k, l.position[k]);
        f(e + 16 + 4 * k, l.angles[k]);
      }
      f(e + 28, l.scale);
      for (int k = 0; k < 4; ++k) f(e + 32 + 4 * k, l.color[k]);
      f(e + 48, l.speed);
    }
  return b;
}

Bytes WriteWaterData(const WaterDataDesc& d) {
  constexpr size_t kFog = 24;
  // Surfaces begin at 300, the 24-byte header plus the 276-byte fog record, whose last float ends
  // exactly there. With 1408 bytes each, the second surface is at 1708.
  Bytes b(kWaterSurfacesAt + 1408 * d.surfaces.size(), 0);
  uint8_t* o = b.data();
  std::memcpy(o, "KZ5WTRD", 8);
  base::StoreU32LE(o + 12, uint32_t(kFog));
  base::StoreU32LE(o + 16, uint32_t(kWaterSurfacesAt));
  base::StoreU32LE(o + 20, uint32_t(d.surfaces.size()));
  const WaterFogDesc& w = d.fog;
  uint8_t* e = o + kFog;
  base::StoreF32LE(e, w.value1);
  base::StoreF32LE(e + 4, w.height);
  PutFloats(e + 128, w.color, 3);
  base::StoreF32LE(e + 140, w.fog1);
  e[144] = w.hasFog2;
  e[145] = w.fog2;
  e[146] = w.switch1;
  e[147] = w.switch2;
  base::StoreF32LE(e + 148, w.fog3);
  PutFloats(e + 152, w.tint1, 3);
  PutFloats(e + 164, w.tint2, 3);
  PutFloats(e + 252, w.color2, 3);
  base::StoreF32LE(e + 264, w.second1);
  e[268] = w.hasSecond2;
  e[269] = w.second2;
  base::StoreF32LE(e + 272, w.second3);
  for (size_t i = 0; i < d.surfaces.size(); ++i) {
    uint8_t* s = o + kWaterSurfacesAt + 1408 * i;
    base::StoreU32LE(s, uint32_t(d.surfaces[i].key));
    std::memcpy(s + 4, d.surfaces[i].switches, 8);
    // Comes after the key and the eight switches, so fields at offsets 0 to 11 would replace them.
    PutFields(s, d.surfaces[i].fields);
  }
  return b;
}

}  // namespace tools
