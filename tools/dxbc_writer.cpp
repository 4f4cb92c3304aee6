// Shader model 4 containers: the checksum (a variant of MD5 over the bytes
// after the checksum), signature and program chunks, and the assembler that
// turns disassembly-style text into program tokens.
#include "tools/dxbc_writer.h"

#include "platform/d3d11/shader_blob.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace tools {

namespace {

// ---- assembler ----------------------------------------------------------------

enum Opcode : uint32_t {
  // These are the opcode numbers of the shader model 4 token format. They go unchanged into the
  // low bits of an instruction's first token, so they cannot be renumbered.
  kOpAdd = 0,
  kOpCut = 9,
  kOpDiscard = 13,
  kOpDiv = 14,
  kOpDp2 = 15,
  kOpDp3 = 16,
  kOpDp4 = 17,
  kOpEmit = 19,
  kOpFrc = 26,
  kOpFtoi = 27,
  kOpFtou = 28,
  kOpItof = 43,
  kOpLd = 45,
  kOpLdMs = 46,
  kOpMad = 50,
  kOpMin = 51,
  kOpMax = 52,
  kOpMov = 54,
  kOpMul = 56,
  kOpResinfo = 61,
  kOpRet = 62,
  kOpRsq = 68,
  kOpSample = 69,
  kOpSampleL = 72,
  kOpSqrt = 75,
  kOpUtof = 86,
  kOpDclResource = 88,
  kOpDclConstantBuffer = 89,
  kOpDclSampler = 90,
  kOpDclOutputTopology = 92,
  kOpDclInputPrimitive = 93,
  kOpDclMaxOutputVertexCount = 94,
  kOpDclInput = 95,
  kOpDclInputSiv = 97,
  kOpDclInputPs = 98,
  kOpDclInputPsSiv = 100,
  kOpDclOutput = 101,
  kOpDclOutputSiv = 103,
  kOpDclTemps = 104,
  kOpDclGlobalFlags = 106,
};

enum OperandType : uint32_t {
  // Operand type numbers of the token format; EmitOperand places them from bit 12 of the operand
  // token.
  kTemp = 0,
  kInput = 1,
  kOutput = 2,
  kImmediate = 4,
  kSampler = 6,
  kResource = 7,
  kConstantBuffer = 8,
  kOutputDepth = 12,
};

// Thrown by the parsing helpers, which do not know the line number. AssembleDxbcTokens catches it
// and adds the line.
struct Failure {
  std::string what;
};

// Position and colour letters mean the same, so ".rgba" and ".xyzw" give equal tokens.
uint32_t ComponentIndex(char c) {
  switch (c) {
    case 'x':
    case 'r': return 0;
    case 'y':
    case 'g': return 1;
    case 'z':
    case 'b': return 2;
    case 'w':
    case 'a': return 3;
    default: throw Failure{std::string("bad component '") + c + "'"};
  }
}

// Carriage returns count as blanks, so text with CR LF line ends assembles as well. A blank string
// gives an empty one.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Splits at commas outside parentheses and brackets.
std::vector<std::string> SplitOperands(const std::string& s) {
  std::vector<std::string> out;
  int depth = 0;
  std::string cur;
  for (char c : s) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    // At depth 0 only, so "r0.x, l(1.0, 2.0, 3.0, 4.0)" gives two operands and not five.
    if (c == ',' && depth == 0) {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A blank rest is dropped, so an instruction without operands gives an empty list. An empty
  // piece between two commas is kept, and EmitOperand rejects it.
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

uint32_t ParseUint(const std::string& s) {
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 10);
  if (s.empty() || *end) throw Failure{"bad number '" + s + "'"};
  return static_cast<uint32_t>(v);
}

// The spelling picks the type: a decimal point or an exponent makes a float, otherwise the value
// is an integer. "1.0" gives 0x3F800000 but "1" gives 0x00000001, so float constants need their
// point.
uint32_t ImmediateBits(const std::string& s) {
  std::string t = Trim(s);
  if (t.find_first_of(".eE") != std::string::npos || t == "inf" || t == "-inf") {
    float f = std::strtof(t.c_str(), nullptr);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
  }
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 0);
  if (t.empty() || *end) throw Failure{"bad immediate '" + t + "'"};
  return static_cast<uint32_t>(v);
}

// How an operand's components are written.
enum class Use { kDest, kSource, kDeclaration };

// Appends the operand token, then the modifier token if there is one, then the register indices,
// or the values in the case of an immediate. As a destination "r1.xyz" gives 0x00100072 and 1: one
// index, mask 7, four-component form.
void EmitOperand(const std::string& text, Use use, std::vector<uint32_t>* out) {
  std::string s = Trim(text);
  uint32_t modifier = 0;
  // The minus sign is taken off before the bars, so "-|r0.x|" sets both bits: 1 negates and 2
  // takes the absolute value.
  if (!s.empty() && s[0] == '-') modifier |= 1, s = Trim(s.substr(1));
  if (s.size() > 2 && s.front() == '|' && s.back() == '|') modifier |= 2, s = s.substr(1, s.size() - 2);
  if (s.rfind("l(", 0) == 0) {
    if (s.back() != ')') throw Failure{"bad immediate " + s};
    std::vector<std::string> values = SplitOperands(s.substr(2, s.size() - 3));
    if (values.size() != 1 && values.size() != 4) throw Failure{"an immediate has 1 or 4 values"};
    // One value is written as 0x4001 and four as 0x4002, followed by the raw 32-bit values.
    // Immediates have no index tokens.
    out->push_back((values.size() == 4 ? 2u : 1u) | (kImmediate << 12));
    for (const std::string& v : values) out->push_back(ImmediateBits(v));
    return;
  }
  // Register name, indices and component part.
  std::string comps;
  size_t dot = s.find('.', s.find(']') == std::string::npos ? 0 : s.find(']'));
  // `comps` must be taken before `s` is cut down to the register.
  if (dot != std::string::npos) comps = s.substr(dot + 1), s = s.substr(0, dot);
  uint32_t type;
  std::vector<uint32_t> indices;
  bool fourComponents = true;
  // Tested before the letter switch, which would read the "o" as an output register and fail on
  // the number "Depth".
  if (s == "oDepth") {
    type = kOutputDepth;
    fourComponents = false;
  } else if (s.rfind("cb", 0) == 0) {
    size_t open = s.find('['), close = s.find(']');
    if (open == std::string::npos || close == std::string::npos) throw Failure{"bad constant buffer " + s};
    type = kConstantBuffer;
    // The slot, then the constant inside the brackets; in a declaration the second number is the
    // buffer's size in constants. "cb0[3]" gives 0 and 3.
    indices = {ParseUint(s.substr(2, open - 2)), ParseUint(s.substr(open + 1, close - open - 1))};
  } else {
    if (s.size() < 2) throw Failure{"bad operand '" + s + "'"};
    switch (s[0]) {
      case 'r': type = kTemp; break;
      case 'v': type = kInput; break;
      case 'o': type = kOutput; break;
      case 't': type = kResource; break;
      case 's':
        type = kSampler;
        fourComponents = false;
        break;
      default: throw Failure{"bad operand '" + s + "'"};
    }
    // A texture register is declared without components, but takes a swizzle when an instruction
    // reads it.
    if (type == kResource && use == Use::kDeclaration) fourComponents = false;
    if (type == kInput && s[1] == '[') {
      // A geometry program's input: v[vertex][register] (in a declaration,
      // v[vertex count][register]).
      size_t close0 = s.find(']'), open1 = s.find('[', close0),
             close1 = s.find(']', open1 == std::string::npos ? 0 : open1);
      // The second bracket must follow the first directly and end the operand, so nothing can
      // stand between or after the two indices.
      if (close0 == std::string::npos || open1 != close0 + 1 || close1 != s.size() - 1)
        throw Failure{"bad input operand '" + s + "'"};
      indices = {ParseUint(s.substr(2, close0 - 2)), ParseUint(s.substr(open1 + 1, close1 - open1 - 1))};
    } else {
      indices = {ParseUint(s.substr(1))};
    }
  }
  uint32_t tok = (type << 12) | (static_cast<uint32_t>(indices.size()) << 20);
  if (!fourComponents) {
    // Depth is a one-component operand; samplers and declared resources have none.
    tok |= (type == kOutputDepth) ? 1u : 0u;
  } else if (use == Use::kDest || use == Use::kDeclaration) {
    // Bit 0 stands for x and bit 3 for w, so ".xy" gives 3. Without a component part all four are
    // meant.
    uint32_t mask = 0;
    if (comps.empty()) mask = 0xF;
    for (char c : comps) mask |= 1u << ComponentIndex(c);
    tok |= 2u | (0u << 2) | (mask << 4);
    // Replaces the mask just written, as this declaration uses the swizzle form: 0xE4 selects 0,
    // 1, 2, 3 at two bits each. "cb0[4]" gives 0x00208E46.
    if (type == kConstantBuffer) tok = (tok & ~0xFF0u) | (1u << 2) | (0xE4u << 4);  // declared as xyzw swizzle
  } else {
    if (comps.empty()) comps = "xyzw";
    // A single letter is repeated, so ".x" reads as ".xxxx". Two or three letters are rejected,
    // which is why sources are written like "v1.xyxx".
    if (comps.size() == 1) comps = std::string(4, comps[0]);
    if (comps.size() != 4) throw Failure{"a source swizzle has 1 or 4 components: " + text};
    uint32_t swz = 0;
    // Two bits per component with the first one lowest: "xyxx" packs to 0x04.
    for (int i = 0; i < 4; ++i) swz |= ComponentIndex(comps[i]) << (2 * i);
    tok |= 2u | (1u << 2) | (swz << 4);
  }
  // Bit 31 announces that a modifier token follows, and that token must come before the indices.
  // Negation alone gives 0x41, the absolute value 0x81 and both 0xC1.
  if (modifier) tok |= 0x80000000u;
  out->push_back(tok);
  if (modifier) out->push_back(1u | (modifier << 6));
  for (uint32_t i : indices) out->push_back(i);
}

// `operands` includes the destination, so "mov" has 2.
struct InstructionInfo {
  uint32_t opcode;
  size_t operands;
};

// Built on the first call and shared afterwards. The two discards have the same opcode, and
// AssembleLine tells them apart with a bit. Declarations are not listed because AssembleLine
// handles them in branches of their own.
const std::map<std::string, InstructionInfo>& Instructions() {
  static const std::map<std::string, InstructionInfo> k = {
      {"add", {kOpAdd, 3}},           {"cut", {kOpCut, 0}},
      {"emit", {kOpEmit, 0}},         {"div", {kOpDiv, 3}},
      {"dp2", {kOpDp2, 3}},           {"dp3", {kOpDp3, 3}},
      {"dp4", {kOpDp4, 3}},           {"frc", {kOpFrc, 2}},
      {"ftoi", {kOpFtoi, 2}},         {"ftou", {kOpFtou, 2}},
      {"itof", {kOpItof, 2}},         {"ld", {kOpLd, 3}},
      {"ld_ms", {kOpLdMs, 4}},        {"mad", {kOpMad, 4}},
      {"min", {kOpMin, 3}},           {"max", {kOpMax, 3}},
      {"mov", {kOpMov, 2}},           {"mul", {kOpMul, 3}},
      {"resinfo", {kOpResinfo, 3}},   {"ret", {kOpRet, 0}},
      {"rsq", {kOpRsq, 2}},           {"sample", {kOpSample, 4}},
      {"sample_l", {kOpSampleL, 5}},  {"sqrt", {kOpSqrt, 2}},
      {"utof", {kOpUtof, 2}},         {"discard_nz", {kOpDiscard, 1}},
      {"discard_z", {kOpDiscard, 1}},
  };
  return k;
}

// Returns the format's mode number. "constant" wins over all other words, then "noperspective";
// "centroid" raises the result by one. With no word at all the mode is 2, linear, so "linear"
// itself changes nothing.
uint32_t InterpolationMode(const std::vector<std::string>& words) {
  bool linear = false, noperspective = false, constant = false, centroid = false;
  for (const std::string& w : words) {
    if (w == "linear")
      linear = true;
    else if (w == "noperspective")
      noperspective = true;
    else if (w == "constant")
      constant = true;
    else if (w == "centroid")
      centroid = true;
  }
  if (constant) return 1;
  if (noperspective) return centroid ? 5 : 4;
  (void)linear;
  return centroid ? 3 : 2;
}

// `*samples` is 0 except for a multisampled texture with a count in its name:
// "dcl_resource_texture2dms(4)" returns 4 and sets 4 samples.
uint32_t ResourceDimension(const std::string& name, uint32_t* samples) {
  *samples = 0;
  if (name == "dcl_resource_buffer") return 1;
  if (name == "dcl_resource_texture1d") return 2;
  if (name == "dcl_resource_texture2d") return 3;
  if (name.rfind("dcl_resource_texture2dms", 0) == 0) {
    size_t open = name.find('(');
    if (open != std::string::npos) *samples = ParseUint(name.substr(open + 1, name.find(')') - open - 1));
    return 4;
  }
  if (name == "dcl_resource_texture3d") return 5;
  if (name == "dcl_resource_texturecube") return 6;
  throw Failure{"unknown resource kind " + name};
}

// Primitive kinds a geometry program takes, and topologies it writes.
uint32_t NamedValue(const std::map<std::string, uint32_t>& names, const std::string& name, const char* what) {
  auto it = names.find(name);
  if (it == names.end()) throw Failure{std::string("unknown ") + what + " '" + name + "'"};
  return it->second;
}
// The numbers of the token format, which AssembleLine shifts to bit 11 of the declaration.
const std::map<std::string, uint32_t> kInputPrimitives = {
    {"point", 1}, {"line", 2}, {"triangle", 3}, {"lineadj", 6}, {"triangleadj", 7}};
const std::map<std::string, uint32_t> kOutputTopologies = {{"pointlist", 1}, {"linestrip", 3}, {"trianglestrip", 5}};

// Each branch sets `head`, the first token without its length, and collects the remaining tokens
// in `body`. The length is known only once `body` is complete, so both are appended to `out` at
// the end, and a line that throws leaves `out` unchanged.
void AssembleLine(const std::string& line, std::vector<uint32_t>* out) {
  size_t sp = line.find_first_of(" \t");
  std::string op = line.substr(0, sp);
  std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp));
  // "dcl_resource_texture2dms(4)" may be followed by a space before the "(".
  std::vector<uint32_t> body;
  uint32_t head = 0;
  if (op == "dcl_globalFlags") {
    // Bit 11 is the format's refactoringAllowed flag.
    head = kOpDclGlobalFlags | (1u << 11);
  } else if (op == "dcl_temps") {
    head = kOpDclTemps;
    body.push_back(ParseUint(rest));
  } else if (op == "dcl_constantbuffer") {
    std::vector<std::string> parts = SplitOperands(rest);
    head = kOpDclConstantBuffer | ((parts.size() > 1 && parts[1] == "dynamicIndexed") ? 1u << 11 : 0u);
    // With no operand at(0) throws std::out_of_range, which AssembleDxbcTokens turns into an error
    // for this line. Indexing with [] would be undefined behaviour instead.
    EmitOperand(parts.at(0), Use::kDeclaration, &body);
  } else if (op == "dcl_sampler") {
    std::vector<std::string> parts = SplitOperands(rest);
    head = kOpDclSampler | ((parts.size() > 1 && parts[1] == "mode_comparison") ? 1u << 11 : 0u);
    EmitOperand(parts.at(0), Use::kDeclaration, &body);
  } else if (op.rfind("dcl_resource_", 0) == 0) {
    uint32_t samples = 0;
    uint32_t dim = ResourceDimension(op, &samples);
    // "(float,float,float,float) t0": the return type, then the register.
    size_t close = rest.find(')');
    std::string reg = Trim(close == std::string::npos ? rest : rest.substr(close + 1));
    uint32_t type = 5;  // float
    if (rest.find("uint") != std::string::npos)
      type = 4;
    else if (rest.find("sint") != std::string::npos)
      type = 3;
    else if (rest.find("unorm") != std::string::npos)
      type = 1;
    // The dimension goes to bit 11 and the sample count to bit 16. A 2D texture gives 0x1858
    // before the length is added.
    head = kOpDclResource | (dim << 11) | (samples << 16);
    EmitOperand(reg, Use::kDeclaration, &body);
    // The one type found is repeated for all four components at four bits each, so float gives
    // 0x5555.
    body.push_back(type | (type << 4) | (type << 8) | (type << 12));
  } else if (op == "dcl_inputprimitive") {
    head = kOpDclInputPrimitive | (NamedValue(kInputPrimitives, rest, "input primitive") << 11);
  } else if (op == "dcl_outputtopology") {
    head = kOpDclOutputTopology | (NamedValue(kOutputTopologies, rest, "output topology") << 11);
  } else if (op == "dcl_maxout") {
    head = kOpDclMaxOutputVertexCount;
    body.push_back(ParseUint(rest));
  } else if (op == "dcl_input_siv") {
    std::vector<std::string> parts = SplitOperands(rest);
    if (parts.size() < 2 || parts[1] != "position") throw Failure{"only the position system value is known"};
    head = kOpDclInputSiv;
    EmitOperand(parts[0], Use::kDeclaration, &body);
    body.push_back(kSvPosition);
  } else if (op == "dcl_input" || op == "dcl_output") {
    head = op == "dcl_input" ? kOpDclInput : kOpDclOutput;
    EmitOperand(rest, Use::kDeclaration, &body);
  } else if (op == "dcl_input_ps" || op == "dcl_input_ps_siv") {
    std::istringstream words(rest);
    std::vector<std::string> modes;
    std::string w;
    std::string operands;
    // Mode words are picked out and the rest is joined again, so that "linear noperspective
    // v0.xyzw, position" leaves "v0.xyzw, position" to split at the comma.
    while (words >> w) {
      if (w == "linear" || w == "noperspective" || w == "constant" || w == "centroid")
        modes.push_back(w);
      else
        operands += w + " ";
    }
    std::vector<std::string> parts = SplitOperands(operands);
    // The interpolation mode sits at bit 11: "linear" gives 0x1062 for a plain input.
    head = (op == "dcl_input_ps" ? kOpDclInputPs : kOpDclInputPsSiv) | (InterpolationMode(modes) << 11);
    EmitOperand(parts.at(0), Use::kDeclaration, &body);
    if (op == "dcl_input_ps_siv") {
      if (parts.size() < 2 || parts[1] != "position") throw Failure{"only the position system value is known"};
      body.push_back(kSvPosition);
    }
  } else if (op == "dcl_output_siv") {
    std::vector<std::string> parts = SplitOperands(rest);
    if (parts.size() < 2 || parts[1] != "position") throw Failure{"only the position system value is known"};
    head = kOpDclOutputSiv;
    EmitOperand(parts[0], Use::kDeclaration, &body);
    body.push_back(kSvPosition);
  } else {
    bool saturate = false;
    std::string name = op;
    // The suffix is removed before the lookup, so the table needs only the plain names; "mul_sat"
    // becomes "mul" with bit 13 set.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "_sat") == 0) {
      saturate = true;
      name.resize(name.size() - 4);
    }
    auto it = Instructions().find(name);
    if (it == Instructions().end()) throw Failure{"unknown instruction '" + op + "'"};
    std::vector<std::string> parts = SplitOperands(rest);
    if (parts.size() != it->second.operands) throw Failure{"wrong operand count for " + op};
    head = it->second.opcode | (saturate ? 1u << 13 : 0u);
    // Bit 18 makes the discard happen on a nonzero value; "discard_z" leaves it clear.
    if (name == "discard_nz") head |= 1u << 18;
    // A discard only reads its operand, so that must be written with a swizzle and not with a
    // write mask.
    bool hasDest = name != "discard_nz" && name != "discard_z";
    for (size_t i = 0; i < parts.size(); ++i)
      EmitOperand(parts[i], (i == 0 && hasDest) ? Use::kDest : Use::kSource, &body);
  }
  // The length counts this first token too and goes to bit 24: "ret" becomes 0x0100003E.
  out->push_back(head | ((static_cast<uint32_t>(body.size()) + 1) << 24));
  out->insert(out->end(), body.begin(), body.end());
}

void PutLE32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The first line that is not blank must name the program, and each later one is passed to
// AssembleLine. While `tokens` is empty the program line has not been seen yet.
base::Result<std::vector<uint32_t>> AssembleDxbcTokens(const std::string& source) {
  std::istringstream in(source);
  std::string line;
  std::vector<uint32_t> tokens;
  size_t lineNo = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      size_t comment = line.find("//");
      if (comment != std::string::npos) line.resize(comment);
      line = Trim(line);
      if (line.empty()) continue;
      if (tokens.empty()) {
        uint32_t type;
        if (line == "vs_4_0")
          type = 1;
        else if (line == "ps_4_0")
          type = 0;
        else if (line == "gs_4_0")
          type = 2;
        else
          throw Failure{"the first line names the program: vs_4_0, gs_4_0 or ps_4_0"};
        // The version token has the program type in its upper half and 4.0 as 0x40, so a vertex
        // program starts with 0x00010040. The zero holds the place of the length, filled in after
        // the last line.
        tokens = {(type << 16) | 0x40u, 0};
        continue;
      }
      AssembleLine(line, &tokens);
    }
  } catch (const Failure& f) {
    return base::Error::At("line " + std::to_string(lineNo) + ": " + f.what, lineNo);
  } catch (const std::exception& e) {
    return base::Error::At("line " + std::to_string(lineNo) + ": " + e.what(), lineNo);
  }
  if (tokens.empty()) return base::Error::At("empty program", 0);
  // Counts all tokens, with the version and this length included: "vs_4_0" and "ret" give 3.
  tokens[1] = static_cast<uint32_t>(tokens.size());
  return tokens;
}

// Lays out the element count, the table's offset 8, one 24-byte row per element and then the
// names. Offsets count from the start of the chunk's data. With POSITION and TEXCOORD the table
// ends at 56, so the names start at 56 and 68.
Bytes WriteDxbcSignature(const std::vector<DxbcSignatureElement>& elements) {
  Bytes b;
  PutLE32(&b, static_cast<uint32_t>(elements.size()));
  PutLE32(&b, 8);
  std::string names;
  std::vector<uint32_t> nameOffsets;
  const uint32_t tableEnd = 8 + 24 * static_cast<uint32_t>(elements.size());
  std::map<std::string, uint32_t> seen;
  for (const DxbcSignatureElement& e : elements) {
    // Elements with the same semantic share one stored name and differ in their index.
    auto it = seen.find(e.semantic);
    if (it == seen.end()) {
      it = seen.emplace(e.semantic, tableEnd + static_cast<uint32_t>(names.size())).first;
      names += e.semantic;
      names.push_back('\0');
      while (names.size() % 4) names.push_back('\xAB');
    }
    nameOffsets.push_back(it->second);
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    const DxbcSignatureElement& e = elements[i];
    PutLE32(&b, nameOffsets[i]);
    PutLE32(&b, e.index);
    PutLE32(&b, e.systemValue);
    PutLE32(&b, e.componentType);
    PutLE32(&b, e.reg);
    // The mask takes the low byte and the used mask the next; the upper two bytes are zero.
    PutLE32(&b, uint32_t(e.mask) | (uint32_t(e.usedMask) << 8));
  }
  b.insert(b.end(), names.begin(), names.end());
  return b;
}

// Must be called again after any later change to the container's bytes, since the stored checksum
// would no longer match.
void SetDxbcChecksum(Bytes* container) { platform::d3d11::SetContainerChecksum(container); }

// Writes the magic, the checksum's place, the number 1, the total size, the chunk count, a table
// of chunk offsets and then the chunks in the order given. Each chunk has a four-letter code and
// its data size in front.
Bytes WriteDxbcContainer(const std::vector<DxbcChunk>& chunks) {
  Bytes b = {'D', 'X', 'B', 'C'};
  // Bytes 4 to 19 are the checksum's place and stay zero until the end.
  b.resize(20, 0);
  PutLE32(&b, 1);
  // The total size is known only at the end, so its position is kept. It is an index and not a
  // pointer because the vector may move as it grows.
  size_t sizeAt = b.size();
  PutLE32(&b, 0);
  PutLE32(&b, static_cast<uint32_t>(chunks.size()));
  size_t tableAt = b.size();
  b.resize(b.size() + 4 * chunks.size(), 0);
  for (size_t i = 0; i < chunks.size(); ++i) {
    // Stored before the chunk is appended, while the size of `b` is still the chunk's start. With
    // three chunks the first begins at 44, after 32 header bytes and 12 table bytes.
    base::StoreU32LE(b.data() + tableAt + 4 * i, static_cast<uint32_t>(b.size()));
    const DxbcChunk& c = chunks[i];
    // A shorter code is filled up with spaces and a longer one is cut to four characters.
    for (int k = 0; k < 4; ++k) b.push_back(k < static_cast<int>(c.fourcc.size()) ? uint8_t(c.fourcc[k]) : ' ');
    PutLE32(&b, static_cast<uint32_t>(c.data.size()));
    b.insert(b.end(), c.data.begin(), c.data.end());
  }
  base::StoreU32LE(b.data() + sizeAt, static_cast<uint32_t>(b.size()));
  // Comes last because the checksum covers the size and the offsets written above.
  SetDxbcChecksum(&b);
  return b;
}

// Assembly errors are passed on with their line number. The signatures are taken from `program` as
// given and not checked against the source, so registers and masks must agree by hand. The extra
// chunks follow the three fixed ones.
base::Result<Bytes> AssembleDxbc(const DxbcProgram& program) {
  auto tokens = AssembleDxbcTokens(program.source);
  if (!tokens) return tokens.error();
  Bytes code;
  for (uint32_t t : *tokens) PutLE32(&code, t);
  std::vector<DxbcChunk> chunks = {{"ISGN", WriteDxbcSignature(program.inputs)},
                                   {"OSGN", WriteDxbcSignature(program.outputs)},
                                   {"SHDR", std::move(code)}};
  for (const DxbcChunk& c : program.extras) chunks.push_back(c);
  return WriteDxbcContainer(chunks);
}

DxbcProgram PassThroughVertexProgram() {
  return {{{"POSITION", 0, kSvNone, kCompFloat, 0, 0xF, 0xF}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3}},
          {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0xC}},
          "vs_4_0\ndcl_input v0.xyzw\ndcl_input v1.xy\ndcl_output_siv o0.xyzw, position\ndcl_output o1.xy\n"
          "mov o0.xyzw, v0.xyzw\nmov o1.xy, v1.xyxx\nret\n",
          {}};
}

DxbcProgram TextureSamplePixelProgram() {
  // The program does not read the position, so its used mask is 0, but it keeps register 0 and the
  // texture coordinate is therefore v1.
  return {{{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3}},
          {{"SV_Target", 0, kSvTarget, kCompFloat, 0, 0xF, 0}},
          "ps_4_0\ndcl_sampler s0, mode_default\ndcl_resource_texture2d (float,float,float,float) t0\n"
          "dcl_input_ps linear v1.xy\ndcl_output o0.xyzw\nsample o0.xyzw, v1.xyxx, t0.xyzw, s0\nret\n",
          {}};
}

// Turns each point into a four-vertex strip around it, with cb0[0].xy as half the width and
// height. For a point at (0, 0) and (1, 1) in the buffer the corners are (-1, -1), (-1, 1), (1,
// -1) and (1, 1). All four get the point's texture coordinate. The outputs are written again
// before each "emit", since their values are undefined after it; r0 keeps z and w throughout.
DxbcProgram PointToQuadGeometryProgram() {
  DxbcProgram p;
  p.inputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0xF},
              {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3}};
  p.outputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0},
               {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0xC}};
  p.source =
      "gs_4_0\n"
      "dcl_constantbuffer cb0[1], immediateIndexed\n"
      "dcl_input_siv v[1][0].xyzw, position\n"
      "dcl_input v[1][1].xy\n"
      "dcl_temps 1\n"
      "dcl_inputprimitive point\n"
      "dcl_outputtopology trianglestrip\n"
      "dcl_output_siv o0.xyzw, position\n"
      "dcl_output o1.xy\n"
      "dcl_maxout 4\n"
      "mov r0.zw, v[0][0].zzzw\n"
      "add r0.xy, v[0][0].xyxx, -cb0[0].xyxx\n"
      "mov o0.xyzw, r0.xyzw\n"
      "mov o1.xy, v[0][1].xyxx\n"
      "emit\n"
      "add r0.y, v[0][0].y, cb0[0].y\n"
      "mov o0.xyzw, r0.xyzw\n"
      "mov o1.xy, v[0][1].xyxx\n"
      "emit\n"
      "add r0.xy, v[0][0].xyxx, cb0[0].xyxx\n"
      "add r0.y, v[0][0].y, -cb0[0].y\n"
      "mov o0.xyzw, r0.xyzw\n"
      "mov o1.xy, v[0][1].xyxx\n"
      "emit\n"
      "add r0.y, v[0][0].y, cb0[0].y\n"
      "mov o0.xyzw, r0.xyzw\n"
      "mov o1.xy, v[0][1].xyxx\n"
      "emit\n"
      "cut\n"
      "ret\n";
  return p;
}

// Multiplies the position by the four vectors in cb0: x * cb0[0] + y * cb0[1] + z * cb0[2] +
// cb0[3], so w counts as 1. `volume` adds a third texture coordinate.
DxbcProgram ColorTexturedVertexProgram(bool volume) {
  const uint8_t coord = volume ? 0x7 : 0x3;
  DxbcProgram p;
  p.inputs = {{"POSITION", 0, kSvNone, kCompFloat, 0, 0x7, 0x7},
              {"COLOR", 0, kSvNone, kCompFloat, 1, 0xF, 0xF},
              {"TEXCOORD", 0, kSvNone, kCompFloat, 2, coord, coord}};
  p.outputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0},
               {"TEXCOORD", 0, kSvNone, kCompFloat, 1, coord, uint8_t(coord ^ 0xF)},
               {"COLOR", 0, kSvNone, kCompFloat, 2, 0xF, 0}};
  p.source = std::string(
                 "vs_4_0\n"
                 "dcl_constantbuffer cb0[4], immediateIndexed\n"
                 "dcl_input v0.xyz\n"
                 "dcl_input v1.xyzw\n") +
             (volume ? "dcl_input v2.xyz\n" : "dcl_input v2.xy\n") + "dcl_output_siv o0.xyzw, position\n" +
             (volume ? "dcl_output o1.xyz\n" : "dcl_output o1.xy\n") +
             "dcl_output o2.xyzw\n"
             "dcl_temps 1\n"
             "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
             "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
             "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
             "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n" +
             (volume ? "mov o1.xyz, v2.xyzx\n" : "mov o1.xy, v2.xyxx\n") +
             "mov o2.xyzw, v1.xyzw\n"
             "ret\n";
  return p;
}

// Multiplies the texture sample by the vertex colour. `volume` must be the same as for the vertex
// program, or the texture coordinate masks differ.
DxbcProgram ColorTexturedPixelProgram(bool volume) {
  const uint8_t coord = volume ? 0x7 : 0x3;
  DxbcProgram p;
  p.inputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0},
              {"TEXCOORD", 0, kSvNone, kCompFloat, 1, coord, coord},
              {"COLOR", 0, kSvNone, kCompFloat, 2, 0xF, 0xF}};
  p.outputs = {{"SV_Target", 0, kSvTarget, kCompFloat, 0, 0xF, 0}};
  // For a volume the third coordinate is scaled by 16 / depth before sampling: with a depth of 32,
  // a coordinate of 0.5 becomes 0.25. r1.xy is set only after "resinfo", which overwrites all of
  // r1.
  p.source = std::string(
                 "ps_4_0\n"
                 "dcl_sampler s0, mode_default\n") +
             (volume ? "dcl_resource_texture3d (float,float,float,float) t0\n"
                       "dcl_input_ps linear v1.xyz\n"
                     : "dcl_resource_texture2d (float,float,float,float) t0\n"
                       "dcl_input_ps linear v1.xy\n") +
             "dcl_input_ps linear v2.xyzw\n"
             "dcl_output o0.xyzw\n"
             "dcl_temps 2\n" +
             (volume ? "resinfo r1.xyzw, l(0), t0.xyzw\n"  // r1.z = depth
                       "div r1.z, l(16.0), r1.z\n"
                       "mul r1.z, r1.z, v1.z\n"
                       "mov r1.xy, v1.xyxx\n"
                       "sample r0.xyzw, r1.xyzx, t0.xyzw, s0\n"
                     : "sample r0.xyzw, v1.xyxx, t0.xyzw, s0\n") +
             "mul o0.xyzw, r0.xyzw, v2.xyzw\n"
             "ret\n";
  return p;
}

}  // namespace tools
