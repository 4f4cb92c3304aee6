// Writer of Direct3D shader model 4 containers ("DXBC"): the chunk table,
// input and output signatures, the program chunk ("SHDR") and the
// container checksum; and a small assembler for the instructions our own
// test and demo shaders use, written the way shader disassemblies print them:
//
//   vs_4_0
//   dcl_constantbuffer cb0[4], immediateIndexed
//   dcl_input v0.xyzw
//   dcl_output_siv o0.xyzw, position
//   dcl_temps 1
//   mul r0.xyzw, v0.yyyy, cb0[1].xyzw
//   mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
//   mov o0.xyzw, r0.xyzw
//   ret
//
// Instructions: mov, add, mul, mad, div, dp2, dp3, dp4, min, max, frc, rsq,
// sqrt, ftoi, ftou, itof, utof, sample, sample_l, ld, ld_ms, resinfo (float
// sizes), discard_nz, discard_z, ret (a "_sat" suffix saturates); for
// geometry programs (first line "gs_4_0") emit, cut and the
// declarations dcl_inputprimitive (point, line, triangle, lineadj,
// triangleadj), dcl_outputtopology (pointlist, linestrip, trianglestrip),
// dcl_maxout N and dcl_input_siv v[n][m], position. Operands: rN, vN,
// v[vertex][register] (geometry inputs), oN, oDepth, cbN[i], tN, sN,
// l(a[, b, c, d]), with a swizzle or write mask and an optional leading '-'
// or |...| (abs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

// System values of signature elements.
enum : uint32_t { kSvNone = 0, kSvPosition = 1, kSvTarget = 64, kSvDepth = 65 };
// Component types of signature elements.
enum : uint32_t { kCompUint = 1, kCompSint = 2, kCompFloat = 3 };

struct DxbcSignatureElement {
  std::string semantic;
  uint32_t index = 0;
  uint32_t systemValue = kSvNone;
  uint32_t componentType = kCompFloat;
  uint32_t reg = 0;
  uint8_t mask = 0xF;
  uint8_t usedMask = 0xF;  // read (inputs) or never-written (outputs) mask
};

struct DxbcChunk {
  std::string fourcc;
  Bytes data;
};

struct DxbcProgram {
  std::vector<DxbcSignatureElement> inputs;
  std::vector<DxbcSignatureElement> outputs;
  std::string source;             // assembly, first line "vs_4_0", "gs_4_0" or "ps_4_0"
  std::vector<DxbcChunk> extras;  // further chunks (after the program)
};

// Program tokens of the assembly (version and length words included).
base::Result<std::vector<uint32_t>> AssembleDxbcTokens(const std::string& source);

// A whole container: ISGN, OSGN, SHDR, the extras, and the checksum.
base::Result<Bytes> AssembleDxbc(const DxbcProgram& program);

// Two programs the drawing tests share: a vertex shader that passes
// POSITION (v0) and TEXCOORD (v1) through to SV_Position and TEXCOORD, and a
// pixel shader that writes the texel of t0 (sampler s0) at TEXCOORD.
DxbcProgram PassThroughVertexProgram();
DxbcProgram TextureSamplePixelProgram();

// The coloured textured pair of the 2D batcher's vertices (POSITION v0,
// COLOR v1, TEXCOORD v2): the position, a row vector with w = 1, times the
// matrix whose rows are cb0[0..3]; the pixel shader writes the texel of t0
// (sampler s0) times the vertex colour, so the vertex alpha fades the batch.
// With `volume` t0 is a volume texture and the coordinate has three
// components: w names the middle of a slice of a 16-slice volume (slice s
// at (s + 0.5) / 16); the pixel shader scales it by 16 / depth (the depth
// from resinfo), so a volume of any depth is sampled in the middle of
// slice s.
DxbcProgram ColorTexturedVertexProgram(bool volume);
DxbcProgram ColorTexturedPixelProgram(bool volume);

// A geometry program that widens each point (SV_Position, TEXCOORD from
// PassThroughVertexProgram) into a quad: four vertices as a triangle strip at
// the point's position plus (-x, -y), (-x, +y), (+x, -y), (+x, +y), where
// cb0[0].xy are the half sizes in clip units; TEXCOORD passes through.
DxbcProgram PointToQuadGeometryProgram();

// Writes a container from ready chunks and sets its checksum.
Bytes WriteDxbcContainer(const std::vector<DxbcChunk>& chunks);
// A signature chunk's bytes.
Bytes WriteDxbcSignature(const std::vector<DxbcSignatureElement>& elements);
// Computes the checksum of a container (bytes 20 on) and stores it at 4.
void SetDxbcChecksum(Bytes* container);

}  // namespace tools
