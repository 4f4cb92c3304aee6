// CScript assembler: parses the text line by line into a code area and a
// data area with label fix-ups, then lays out header, code and data.
#include "tools/cscript_writer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/bytes.h"
#include "script/command_table.h"

namespace tools {
namespace {

// A word whose label was not resolved when it was written. Run patches these after the last line,
// so a label may be used before it is defined.
struct Fixup {
  size_t at;    // byte offset of the word in its area
  bool inCode;  // which area holds the word
  std::string label;
  bool relative;  // 16-bit branch displacement from at + 4 (low half of an instruction word)
  int line;
};

// Operator names accepted by "calc", with the numbers stored in the instruction. Negation is
// spelled "neg" because "-" is the binary operator; a plain number works in place of a name.
const std::map<std::string, int> kOperators = {
    {"pop", 0},   {"post++", 1}, {"post--", 2}, {"pre++", 3}, {"pre--", 4}, {"neg", 5}, {"~", 7},      {"!", 8},
    {"=", 9},     {"+=", 10},    {"-=", 11},    {"*=", 12},   {"/=", 13},   {"%=", 14}, {"&=", 15},    {"|=", 16},
    {"^=", 17},   {"<<=", 18},   {">>=", 19},   {"==", 20},   {"!=", 21},   {"<=", 22}, {">=", 23},    {">", 24},
    {"<", 25},    {"&&", 26},    {"||", 27},    {"*", 28},    {"/", 29},    {"%", 30},  {"+", 31},     {"-", 32},
    {"&", 33},    {"|", 34},     {"^", 35},     {"<<", 36},   {">>", 37},   {"[]", 38}, {"deref", 39}, {"addr", 40},
    {"cast", 41}, {".", 42},     {"->", 43},    {"?:", 44},
};

// Holds the state of a single assembly: the two areas grow as lines are read, and labels and
// fix-ups refer to them by offset. Nothing is reset between runs, so each text needs a fresh
// object.
class Assembler {
 public:
  base::Result<CScriptImage> Run(const std::string& text);

 private:
  // Keeps the first message only, so a later failure cannot hide the cause. It returns false to
  // let callers fail and return in one expression.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }
  bool Number(const std::string& s, int64_t* out);
  bool Value(const std::string& s, bool inCode, size_t at, int64_t* out);
  // Code words are little-endian even under ".big", which affects the header alone.
  void Put32(std::vector<uint8_t>& area, uint32_t v) {
    uint8_t b[4];
    base::StoreU32LE(b, v);
    area.insert(area.end(), b, b + 4);
  }
  bool Code(std::istringstream& in, const std::string& op);
  bool Data(std::istringstream& in, const std::string& op);
  bool Directive(std::istringstream& in, const std::string& op);
  // Reads the operand word of a code statement: a number or a label.
  bool Operand(const std::string& s) {
    int64_t v = 0;
    // The current code size is where the word is about to go, so a label's fix-up points at the
    // zero that Put32 appends next.
    if (!Value(s, true, code_.size(), &v)) return false;
    Put32(code_, static_cast<uint32_t>(v));
    return true;
  }

  std::vector<uint8_t> code_, data_;
  // Offsets count from the start of the label's own area, not of the file. A name may be in one of
  // the two maps, not in both.
  std::map<std::string, uint32_t> codeLabels_, dataLabels_;
  std::vector<Fixup> fixups_;
  // Header word index to value, from ".header"; applied after the computed words.
  std::map<int, uint32_t> headerOverrides_;
  std::string entry_, interrupt_;
  bool inCode_ = true;
  bool big_ = false;
  int line_ = 0;
  // Empty while all is well; Run tests this rather than the results of the statement methods.
  std::string error_;
};

// Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. Values without a minus sign are read
// as unsigned, so a full 64-bit pattern such as 0xFFFFFFFFFFFFFFFF is accepted and becomes -1.
bool Assembler::Number(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Overflow is reported through errno alone, so an old value must be cleared first.
  errno = 0;
  long long v =
      (s[0] == '-') ? std::strtoll(s.c_str(), &end, 0) : static_cast<long long>(std::strtoull(s.c_str(), &end, 0));
  // Trailing characters make it no number at all: "12x" is refused, not read as 12.
  if (*end != 0 || errno != 0) return false;
  *out = v;
  return true;
}

// A number, or a label whose value a fix-up fills in later.
bool Assembler::Value(const std::string& s, bool inCode, size_t at, int64_t* out) {
  if (Number(s, out)) return true;
  // A label has to start with a letter or an underscore, so a mistyped number or a missing operand
  // is reported here instead of becoming an unknown label.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
    return Fail("bad value '" + s + "'");
  fixups_.push_back(Fixup{at, inCode, s, false, line_});
  *out = 0;
  return true;
}

// Encodes one code statement as an instruction word, followed for some operations by an operand
// word. The instruction word must be appended first, because Operand takes the current end of the
// code as the place of its own word.
bool Assembler::Code(std::istringstream& in, const std::string& op) {
  std::string a, b, c;
  int64_t x = 0, y = 0;
  auto word = [&](uint32_t o, int64_t bb, int64_t imm) { Put32(code_, CScriptWord(o, uint32_t(bb), uint32_t(imm))); };
  // Reports the failure itself, so callers only need to return false.
  auto num = [&](const std::string& s, int64_t* v) { return Number(s, v) || Fail("bad number '" + s + "'"); };
  static const std::map<std::string, int> kSimple = {{"end", 7}, {"popacc", 15}, {"debug", 18}};
  static const std::map<std::string, int> kJumps = {{"call", 5}, {"jmp", 8}, {"jz", 9}, {"jnz", 10}};
  static const std::map<std::string, int> kBranches = {{"br", 11}, {"brz", 12}, {"brnz", 13}};
  if (kSimple.count(op)) {
    word(kSimple.at(op), 0, 0);
  } else if (kJumps.count(op)) {
    in >> a;
    // The target goes whole into the next word as a code offset, so jumps have no distance limit,
    // unlike the branches below.
    word(kJumps.at(op), 0, 0);
    return Operand(a);
  } else if (kBranches.count(op)) {
    in >> a;
    // Recorded before the instruction is appended, so the fix-up points at the instruction itself,
    // whose low half receives the displacement. The operand is looked up as a label even if it
    // looks like a number.
    fixups_.push_back(Fixup{code_.size(), true, a, true, line_});
    word(kBranches.at(op), 0, 0);
  } else if (op == "calc") {
    in >> a >> b >> c;
    auto it = kOperators.find(a);
    if (it != kOperators.end())
      x = it->second;
    else if (!num(a, &x))
      return false;
    // The second value is optional and stays 0, as in plain "calc pop".
    if (!b.empty() && !num(b, &y)) return false;
    word(1, x, y);
    // Only "." and "->" are followed by an operand word, which is 0 when none is given.
    if (x == 42 || x == 43) return Operand(c.empty() ? "0" : c);
  } else if (op == "const") {
    in >> a >> b;
    if (!num(a, &x)) return false;
    // These types keep their value in a word of its own; the others put it into the instruction,
    // and 9, 10 and 11 need no value.
    const bool operand = (x & 0x80) || x == 1 || x == 6 || x == 7 || x == 8;
    if (!operand) {
      if (x != 9 && x != 10 && x != 11 && !num(b, &y)) return false;
      word(2, x, y);
      return true;
    }
    word(2, x, 0);
    // A decimal point selects float bits: "1.5" stores 0x3FC00000. Without one the text is read as
    // an integer or label, so raw bits can be given.
    if (x == 8 && b.find('.') != std::string::npos) {
      float f = std::strtof(b.c_str(), nullptr);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      Put32(code_, u);
      return true;
    }
    if (x & 0x80) {
      // A data label or offset: the operand is a data offset.
      if (!Value(b, true, code_.size(), &y)) return false;
      Put32(code_, uint32_t(y));
      return true;
    }
    return Operand(b);
  } else if (op == "local" || op == "global") {
    in >> a >> b >> c;
    if (!num(a, &x) || !num(b, &y)) return false;
    word(op == "local" ? 3 : 4, x, y);
    return Operand(c);
  } else if (op == "native" || op == "thread") {
    in >> a >> b;
    if (!num(a, &x)) return false;
    if (op == "thread") {
      word(19, x, 0);
      return Operand(b);
    }
    static const std::map<std::string, int> kBuiltins = {
        {"printf", 0xFFFF}, {"sprintf", 0xFFFE}, {"wait", 0xFFFD}, {"waitobj", 0xFFFC}};
    // Names are tried in order: the four built-ins, then the command table, then a plain number.
    // An unknown name therefore ends as a bad number.
    if (kBuiltins.count(b))
      y = kBuiltins.at(b);
    else if (int id = script::CommandId(b.c_str()); id >= 0)
      y = id;
    else if (!num(b, &y))
      return false;
    word(5, x, y);
    // Every native call is followed by a word with all bits set.
    Put32(code_, 0xFFFFFFFF);
  } else if (op == "ret" || op == "retype") {
    in >> a >> b;
    if (!num(a, &x) || !num(b, &y)) return false;
    word(op == "ret" ? 6 : 20, x, y);
  } else if (op == "push") {
    in >> a;
    // The value may be left out and is then 0.
    if (!a.empty() && !num(a, &y)) return false;
    word(14, 0, y);
  } else if (op == "drop" || op == "reserve") {
    in >> a;
    word(op == "drop" ? 16 : 17, 0, 0);
    return Operand(a);
  } else if (op == ".word") {
    // Each item takes one word and may be a label, which ".word" in the data area does not allow.
    while (in >> a)
      if (!Operand(a)) return false;
  } else {
    return Fail("unknown instruction '" + op + "'");
  }
  return true;
}

bool Assembler::Data(std::istringstream& in, const std::string& op) {
  std::string a;
  int64_t v = 0;
  // Writes the low n bytes, lowest first: ".half 0x1234" gives 34 12, and ".byte -1" gives FF.
  auto put = [&](size_t n, uint64_t value) {
    for (size_t i = 0; i < n; ++i) data_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  if (op == ".byte" || op == ".half" || op == ".word" || op == ".quad") {
    const size_t n = op == ".byte" ? 1 : op == ".half" ? 2 : op == ".word" ? 4 : 8;
    while (in >> a) {
      if (!Number(a, &v)) return Fail("bad number '" + a + "'");
      put(n, static_cast<uint64_t>(v));
    }
  } else if (op == ".float") {
    while (in >> a) {
      float f = std::strtof(a.c_str(), nullptr);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      put(4, u);
    }
  } else if (op == ".string") {
    std::string rest;
    // The rest of the line is taken raw, since reading word by word would lose the spaces inside
    // the string.
    std::getline(in, rest);
    size_t q = rest.find('"');
    size_t e = rest.rfind('"');
    // With a single quote mark both searches find the same place, so an unclosed string is
    // refused.
    if (q == std::string::npos || e == q) return Fail("string needs quotes");
    for (size_t i = q + 1; i < e; ++i) {
      char c = rest[i];
      // \n, \t and \0 are translated, and any other escaped character stands for itself, which is
      // how a quote or backslash is written. A backslash right before the closing quote is kept as
      // it is.
      if (c == '\\' && i + 1 < e) {
        c = rest[++i];
        c = c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
      }
      data_.push_back(static_cast<uint8_t>(c));
    }
    data_.push_back(0);
  } else if (op == ".ptr") {
    in >> a;
    if (!Value(a, false, data_.size(), &v)) return false;
    // A pointer takes 8 bytes. For a label the fix-up fills the low four, and the upper four stay
    // zero from this placeholder.
    put(8, static_cast<uint64_t>(v));
  } else if (op == ".space" || op == ".align") {
    in >> a;
    // The limit of 16 MiB keeps a mistyped size from filling memory.
    if (!Number(a, &v) || v < 0 || v > (1 << 24)) return Fail("bad size '" + a + "'");
    if (op == ".space")
      data_.resize(data_.size() + static_cast<size_t>(v));
    else if (v > 0)
      while (data_.size() % static_cast<size_t>(v)) data_.push_back(0);
  } else {
    return Fail("unknown data statement '" + op + "'");
  }
  return true;
}

bool Assembler::Directive(std::istringstream& in, const std::string& op) {
  std::string a, b;
  if (op == ".code" || op == ".data") {
    inCode_ = op == ".code";
  } else if (op == ".big") {
    big_ = true;
  } else if (op == ".entry") {
    in >> entry_;
  } else if (op == ".interrupt") {
    in >> interrupt_;
  } else if (op == ".header") {
    int64_t n = 0, v = 0;
    in >> a >> b;
    if (!Number(a, &n) || n < 0 || n > 7 || !Number(b, &v)) return Fail("bad header override");
    headerOverrides_[static_cast<int>(n)] = static_cast<uint32_t>(v);
  } else {
    // Whatever is not a directive belongs to the area selected last.
    return inCode_ ? Code(in, op) : Data(in, op);
  }
  return true;
}

// Works in two passes: the lines fill the areas and collect labels, then the fix-ups are patched
// and the image is laid out. Patching has to come before the copy into the image, because it
// changes the areas in place.
base::Result<CScriptImage> Assembler::Run(const std::string& text) {
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    ++line_;
    // Strip a comment (outside a string).
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '"') quoted = !quoted;
      if (raw[i] == ';' && !quoted) {
        raw.resize(i);
        break;
      }
    }
    std::istringstream in(raw);
    std::string op;
    if (!(in >> op)) continue;
    // A label takes the current end of its area, so it names whatever is written next. A statement
    // may follow on the same line.
    if (op.back() == ':' && op.size() > 1) {
      std::string name = op.substr(0, op.size() - 1);
      if (codeLabels_.count(name) || dataLabels_.count(name)) Fail("label '" + name + "' defined twice");
      if (inCode_)
        codeLabels_[name] = static_cast<uint32_t>(code_.size());
      else
        dataLabels_[name] = static_cast<uint32_t>(data_.size());
      if (!(in >> op)) continue;
    }
    if (op == ".word" && inCode_) {
      Code(in, op);
    } else {
      Directive(in, op);
    }
    if (!error_.empty()) return base::Error::At(error_, 0);
  }
  for (const Fixup& f : fixups_) {
    uint32_t target;
    const bool isCode = codeLabels_.count(f.label) != 0;
    if (isCode)
      target = codeLabels_[f.label];
    else if (dataLabels_.count(f.label))
      target = dataLabels_[f.label];
    else
      return base::Error::At("line " + std::to_string(f.line) + ": unknown label '" + f.label + "'", 0);
    std::vector<uint8_t>& area = f.inCode ? code_ : data_;
    if (f.relative) {
      // Counted from the word after the branch: a branch at 8 to a label at 20 stores 20 - 12 = 8.
      const int64_t d = int64_t(target) - int64_t(f.at + 4);
      if (d < -32768 || d > 32767) return base::Error::At("branch too far to '" + f.label + "'", f.at);
      // Only the two low bytes are written, so the upper half of the instruction survives.
      area[f.at] = static_cast<uint8_t>(d);
      area[f.at + 1] = static_cast<uint8_t>(d >> 8);
    } else {
      base::StoreU32LE(&area[f.at], target);
    }
  }
  // The data area is never empty, and its size is a multiple of 4, which the growth below
  // preserves.
  if (data_.empty()) data_.resize(16);
  while (data_.size() % 4) data_.push_back(0);
  CScriptImage image;
  image.codeOffset = 0x20;
  // The code starts after the 32-byte header, and its size is rounded up to 8: 20 bytes of code
  // put the data at 32 + 24 = 56.
  image.dataOffset = static_cast<uint32_t>(0x20 + ((code_.size() + 7) & ~size_t(7)));
  image.codeLabels = codeLabels_;
  image.dataLabels = dataLabels_;
  // The byte-order probe is the data size: keep it on the side that says
  // how the header is stored.
  uint32_t dataSize = static_cast<uint32_t>(data_.size());
  auto reverse = [](uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); };
  // A size of 0x10000 reads as 0x100 when reversed, which is smaller, so one step makes it
  // 0x10004, reversed 0x04000100. The data grows along with the number, so the header stays true.
  while (big_ ? reverse(dataSize) < dataSize : reverse(dataSize) <= dataSize) {
    data_.resize(data_.size() + 4);
    dataSize += 4;
  }
  // Word 2 is the entry offset, 0 by default, and word 4 the interrupt offset, with all bits set
  // when there is none.
  uint32_t words[8] = {0, image.codeOffset, 0, image.dataOffset, 0xFFFFFFFF, 0, dataSize, 0};
  auto label = [&](const std::string& l, uint32_t* out) {
    // An unnamed label leaves the default word in place; a data label is refused.
    if (l.empty()) return true;
    if (!codeLabels_.count(l)) return false;
    *out = codeLabels_[l];
    return true;
  };
  if (!label(entry_, &words[2]) || !label(interrupt_, &words[4]))
    return base::Error::At("entry or interrupt label not in the code area", 0);
  // Overrides come last and can replace any word, but they change only the header, not where code
  // and data are placed.
  for (auto& [n, v] : headerOverrides_) words[n] = v;
  // The resize fills with zeros, which become the padding between code and data.
  image.bytes.resize(image.dataOffset + data_.size());
  for (int i = 0; i < 8; ++i) {
    // Word 0 stays little-endian even under ".big".
    if (big_ && i > 0)
      base::StoreU32BE(&image.bytes[i * 4], words[i]);
    else
      base::StoreU32LE(&image.bytes[i * 4], words[i]);
  }
  std::memcpy(&image.bytes[0x20], code_.data(), code_.size());
  std::memcpy(&image.bytes[image.dataOffset], data_.data(), data_.size());
  return image;
}

}  // namespace

// A new Assembler for each call, so no labels or errors carry over from an earlier text.
base::Result<CScriptImage> AssembleCScript(const std::string& text) { return Assembler().Run(text); }

}  // namespace tools
