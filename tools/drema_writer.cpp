// DREMA assembler: statements to code and data bytes with label fix-ups,
// then the header, entry table and layout tables around them.
#include "tools/drema_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tools {
namespace {

// A 32-bit slot that was emitted as zeros because its label may be defined further down. `at`
// counts from the start of the code or the data, and `line` is kept so that an unknown label is
// reported where it was used.
struct Fixup {
  uint32_t at;  // where the 32-bit value goes
  std::string label;
  int line;
};

// Succeeds only if the whole word is a number, which is how "push" tells a value from a label.
// Base 0 accepts 0x prefixes and reads a leading 0 as octal, so "010" is 8. Parsing as unsigned
// lets 0xFFFFFFFFFFFFFFFF through; it comes out as -1.
bool Number(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const bool negative = s[0] == '-';
  const uint64_t v = std::strtoull(s.c_str() + (negative ? 1 : 0), &end, 0);
  if (*end) return false;
  *out = negative ? int64_t(uint64_t(0) - v) : int64_t(v);
  return true;
}

// Appends the low `bytes` bytes of `v`: 0x1234 with two bytes gives 12 34 when `big`, else 34 12.
// Higher bits are dropped.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes, bool big) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * (big ? bytes - 1 - i : i))));
}
// Overwrites four bytes in place, so they must already exist in `out`.
void Set32(std::vector<uint8_t>& out, uint32_t at, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * (big ? 3 - i : i)));
}

base::Error Fail(int line, const std::string& what) {
  return base::Error::At("line " + std::to_string(line) + ": " + what, 0);
}

}  // namespace

// Works in one pass over the lines that fills `code` and `data` and notes where labels are needed,
// then patches those slots, and last places the blocks in the image. Any error ends the call with
// the number of the line at fault.
base::Result<DremaImage> AssembleDrema(const std::string& text) {
  bool big = false, inData = false;
  uint32_t version = 30100, link = 0x100000, extra = 0;
  std::vector<uint8_t> code, data;
  std::vector<Fixup> codeFix, dataPtr;
  std::vector<std::pair<std::string, int>> entryLabels;
  std::vector<uint16_t> entryIds;
  std::vector<std::array<uint32_t, 3>> order;
  std::vector<std::pair<uint32_t, uint32_t>> headerSets;
  DremaImage img;
  // The first pass needs `big` before code is emitted: find it first.
  if (text.find(".big") != std::string::npos) {
    // Comments are cut off here as well, so a commented-out ".big" does not switch the byte order.
    std::istringstream scan(text);
    for (std::string l; std::getline(scan, l);)
      if (l.substr(0, l.find(';')).find(".big") != std::string::npos) big = true;
  }
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw.substr(0, raw.find(';'));
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    // A loop, because several labels may stand before one statement. A label takes the current end
    // of its area, so it names the next byte emitted there; defining a name again in the same area
    // replaces the earlier offset.
    while (!w.empty() && w[0].back() == ':') {
      const std::string name = w[0].substr(0, w[0].size() - 1);
      (inData ? img.dataLabels : img.codeLabels)[name] = uint32_t(inData ? data.size() : code.size());
      w.erase(w.begin());
    }
    if (w.empty()) continue;
    const std::string op = w[0];
    // False for a missing operand as well as for a malformed one. Statements that test it in their
    // condition then fall through to the "unknown statement" errors below.
    auto num = [&](size_t i, int64_t* v) { return i < w.size() && Number(w[i], v); };
    int64_t a = 0, b = 0, c = 0;
    if (op == ".big") continue;
    if (op == ".data") {
      inData = true;
      continue;
    }
    if (op == ".code") {
      inData = false;
      continue;
    }
    if (op == ".entry") {
      if (!num(1, &a) || w.size() < 3) return Fail(lineNo, ".entry ID LABEL");
      entryIds.push_back(uint16_t(a));
      // The label is looked up only after all lines are read, so an entry may name code that
      // follows it.
      entryLabels.emplace_back(w[2], lineNo);
      continue;
    }
    if (op == ".extra" && num(1, &a)) {
      extra = uint32_t(a);
      continue;
    }
    if (op == ".version" && num(1, &a)) {
      version = uint32_t(a);
      continue;
    }
    if (op == ".link" && num(1, &a)) {
      link = uint32_t(a);
      continue;
    }
    if (op == ".header" && num(1, &a) && num(2, &b)) {
      headerSets.emplace_back(uint32_t(a), uint32_t(b));
      continue;
    }
    if (op == ".order" && num(1, &a) && num(2, &b) && num(3, &c)) {
      order.push_back({uint32_t(a), uint32_t(b), uint32_t(c)});
      continue;
    }
    if (inData) {
      if (op == ".string") {
        // The quotes are searched in the line and not in the split words, so runs of spaces inside
        // the text survive. A zero byte is added after the text.
        const size_t q1 = line.find('"'), q2 = line.rfind('"');
        if (q1 == std::string::npos || q2 <= q1) return Fail(lineNo, "string without quotes");
        for (size_t i = q1 + 1; i < q2; ++i) data.push_back(uint8_t(line[i]));
        data.push_back(0);
        continue;
      }
      if (op == ".space" && num(1, &a)) {
        data.resize(data.size() + size_t(a));
        continue;
      }
      if (op == ".ptr" && w.size() == 2) {
        // The slot's offset must be noted before the four placeholder bytes are added.
        dataPtr.push_back(Fixup{uint32_t(data.size()), w[1], lineNo});
        Put(data, 0, 4, true);
        continue;
      }
      // The negative width marks floats, which take another parser but still fill four bytes; 0
      // means the statement is unknown.
      const int width = op == ".byte"    ? 1
                        : op == ".be16"  ? 2
                        : op == ".be32"  ? 4
                        : op == ".be64"  ? 8
                        : op == ".float" ? -4
                                         : 0;
      if (!width) return Fail(lineNo, "unknown data statement " + op);
      for (size_t i = 1; i < w.size(); ++i) {
        if (width < 0) {
          const float f = std::strtof(w[i].c_str(), nullptr);
          uint32_t u;
          std::memcpy(&u, &f, 4);
          Put(data, u, 4, true);
        } else if (!num(i, &a)) {
          return Fail(lineNo, "bad number " + w[i]);
        } else {
          Put(data, uint64_t(a), width, true);
        }
      }
      continue;
    }
    // Code.
    const size_t dot = op.find('.');
    const std::string name = op.substr(0, dot);
    const int forced = dot == std::string::npos ? 0 : std::atoi(op.c_str() + dot + 1);
    const bool reorder = op.size() > 2 && op.substr(op.size() - 2) == ".r";
    // The first byte holds the length of the whole instruction, itself included, in the high four
    // bits and the opcode in the low four. A 5-byte push (opcode 6) starts with 0x56.
    auto emit = [&](uint32_t length, uint32_t opcode) { code.push_back(uint8_t((length << 4) | opcode)); };
    if (name == "native" || name == "call") {
      if (!num(1, &a)) return Fail(lineNo, name + " N");
      emit(2, name == "native" ? 0 : 1);
      code.push_back(uint8_t((a & 15) | (reorder ? 0x40 : 0)));
    } else if (name == "jmp" || name == "bz" || name == "bnz") {
      if (w.size() < 2) return Fail(lineNo, name + " LABEL");
      // "bz" and "bnz" share opcode 3 and differ in the next byte, 0 or 1. The target follows as a
      // 32-bit code offset, which makes six bytes in all.
      emit(6, name == "jmp" ? 2 : 3);
      code.push_back(name == "bnz" ? 1 : 0);
      codeFix.push_back(Fixup{uint32_t(code.size()), w[1], lineNo});
      Put(code, 0, 4, big);
    } else if (name == "ret") {
      emit(1, 4);
    } else if (name == "load" && num(1, &a)) {
      emit(2, 5);
      code.push_back(uint8_t(a));
    } else if (name == "push") {
      if (w.size() < 2) return Fail(lineNo, "push V");
      int length = forced;
      if (!Number(w[1], &a)) {
        // A label's offset is not known yet, so its push has the fixed form with a 32-bit slot; a
        // shorter one could not be patched later.
        if (forced && forced != 5) return Fail(lineNo, "a label is pushed as 5 bytes");
        emit(5, 6);
        codeFix.push_back(Fixup{uint32_t(code.size()), w[1], lineNo});
        Put(code, 0, 4, big);
        continue;
      }
      // The length counts the first byte: 127 takes 2 bytes, 128 takes 3 and 40000 takes 5. The
      // 5-byte form is picked only for values from 0 to 0xFFFFFFFF, so -40000 takes 9.
      if (!length)
        length = (a >= -128 && a < 128) ? 2 : (a >= -32768 && a < 32768) ? 3 : (a >= 0 && a <= 0xFFFFFFFFll) ? 5 : 9;
      emit(uint32_t(length), 6);
      if (length > 1) Put(code, uint64_t(a), length - 1, big && length > 2);
    } else if (name == "pushaddr") {
      if (!num(1, &a) || !num(2, &b)) return Fail(lineNo, "pushaddr REG OFF");
      // Two bytes go to the first byte and the register, the rest to the offset: 100 gives length
      // 3, 1000 gives 4 and 40000 gives 6.
      const int length = forced ? forced : (b >= -128 && b < 128) ? 3 : (b >= -32768 && b < 32768) ? 4 : 6;
      emit(uint32_t(length), 7);
      code.push_back(uint8_t(a));
      if (length > 2) Put(code, uint64_t(b), length - 2, big && length > 3);
    } else if (name == "pushreg" || name == "pop") {
      if (w.size() > 1 && num(1, &a)) {
        emit(2, name == "pushreg" ? 8 : 9);
        code.push_back(uint8_t(a));
      } else {
        emit(1, name == "pushreg" ? 8 : 9);
      }
    } else if (name == "adjust" && num(1, &a)) {
      const int length = forced ? forced : (a >= -128 && a < 128) ? 2 : (a >= -32768 && a < 32768) ? 3 : 5;
      emit(uint32_t(length), 10);
      Put(code, uint64_t(a), length - 1, big && length > 2);
    } else if (name == "op" && num(1, &a) && num(2, &b) && num(3, &c)) {
      emit(4, 11);
      code.push_back(uint8_t(a));
      code.push_back(uint8_t(b));
      code.push_back(uint8_t(c));
    } else if (name == "conv" && num(1, &a) && num(2, &b)) {
      emit(3, 12);
      code.push_back(uint8_t(a));
      code.push_back(uint8_t(b));
    } else if (op == ".raw") {
      // Raw bytes get no length/opcode byte in front, so the text must spell out whole
      // instructions itself.
      for (size_t i = 1; i < w.size(); ++i) {
        if (!num(i, &a)) return Fail(lineNo, "bad byte " + w[i]);
        code.push_back(uint8_t(a));
      }
    } else {
      return Fail(lineNo, "unknown statement " + op);
    }
  }
  // Runs after the last line, when forward labels are known too. The values are offsets from the
  // start of the code, not of the image.
  for (const Fixup& f : codeFix) {
    auto it = img.codeLabels.find(f.label);
    if (it == img.codeLabels.end()) return Fail(f.line, "unknown label " + f.label);
    Set32(code, f.at, it->second, big);
  }
  // Layout: header, code, entry table, pointer table, order table, data.
  auto align = [](uint32_t v) { return (v + 15) & ~15u; };
  const uint32_t codeOffset = 96;
  // Each block starts at a multiple of 16: 10 bytes of code end at 106, so the entry table starts
  // at 112.
  const uint32_t entryOffset = align(codeOffset + uint32_t(code.size()));
  std::vector<std::pair<uint16_t, uint32_t>> rows;
  uint32_t defaultEntry = 0;
  for (size_t i = 0; i < entryIds.size(); ++i) {
    auto it = img.codeLabels.find(entryLabels[i].first);
    if (it == img.codeLabels.end()) return Fail(entryLabels[i].second, "unknown entry label " + entryLabels[i].first);
    // ID 0 never becomes a row; it only sets the header's default entry, and the last such entry
    // wins.
    if (entryIds[i] == 0)
      defaultEntry = it->second;
    else
      rows.emplace_back(entryIds[i], it->second);
  }
  // Rows are stored by rising ID, whatever order the text had.
  std::sort(rows.begin(), rows.end());
  const uint32_t entrySize = uint32_t(rows.size()) * 8;
  const uint32_t pointerOffset = align(entryOffset + entrySize);
  // One leading record and one per pointer, 20 bytes each: three pointers take 80 bytes, while no
  // pointers means no table at all.
  const uint32_t pointerSize = dataPtr.empty() ? 0 : uint32_t(dataPtr.size() + 1) * 20;
  const uint32_t orderOffset = align(pointerOffset + std::max(pointerSize, entrySize));
  const uint32_t orderSize = order.empty() ? 0 : uint32_t(order.size() + 1) * 20;
  const uint32_t dataStart = align(orderOffset + orderSize);
  const uint32_t dataEnd = dataStart + uint32_t(data.size());
  const uint32_t total = dataEnd + extra;
  for (const Fixup& f : dataPtr) {
    auto it = img.dataLabels.find(f.label);
    if (it == img.dataLabels.end()) return Fail(f.line, "unknown data label " + f.label);
    // Stored big-endian even in a little-endian image, like the other data. With the default link
    // address a label at data offset 8 gives 00 10 00 08.
    Set32(data, f.at, link + it->second, true);
  }
  std::vector<uint8_t>& out = img.bytes;
  // Zero fill covers what is not written below: unused header words, the gaps between blocks and
  // the `extra` bytes at the end.
  out.assign(total, 0);
  std::memcpy(out.data(), "DREMABIN", 8);
  auto hdr = [&](uint32_t at, uint32_t v) { Set32(out, at, v, big); };
  hdr(8, version), hdr(12, total), hdr(16, uint32_t(code.size())), hdr(20, extra), hdr(28, codeOffset);
  hdr(32, dataEnd), hdr(36, dataStart), hdr(40, defaultEntry), hdr(64, entrySize), hdr(68, entryOffset);
  hdr(72, pointerSize), hdr(76, pointerOffset), hdr(80, link), hdr(84, orderSize), hdr(88, orderOffset);
  // A single byte, so it reads the same in either byte order.
  out[44] = big ? 1 : 0;
  std::copy(code.begin(), code.end(), out.begin() + codeOffset);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<uint8_t> row;
    // An 8-byte row: the ID, two zero bytes, then the code offset.
    Put(row, rows[i].first, 2, big);
    Put(row, 0, 2, big);
    Put(row, rows[i].second, 4, big);
    std::copy(row.begin(), row.end(), out.begin() + entryOffset + 8 * i);
  }
  auto record = [&](uint32_t at, std::array<uint32_t, 5> r) {
    for (int i = 0; i < 5; ++i) Set32(out, at + 4 * i, r[i], big);
  };
  if (pointerSize) {
    // The leading record carries the number of records that follow. Each of those gives a slot's
    // data offset, its size of 4 and a count of 1.
    record(pointerOffset, {0, 0, 0, uint32_t(dataPtr.size()), 1});
    for (size_t i = 0; i < dataPtr.size(); ++i)
      record(pointerOffset + 20 * uint32_t(i + 1), {dataPtr[i].at, 0, 4, 0, 1});
  }
  if (orderSize) {
    record(orderOffset, {0, 0, 0, uint32_t(order.size()), 1});
    // Same record shape as the pointer table: ".order 16 2 8" becomes 16, 0, 2, 0, 8.
    for (size_t i = 0; i < order.size(); ++i)
      record(orderOffset + 20 * uint32_t(i + 1), {order[i][0], 0, order[i][1], 0, order[i][2]});
  }
  std::copy(data.begin(), data.end(), out.begin() + dataStart);
  // Applied last, so that a ".header" statement wins over the computed words above.
  for (auto& [at, v] : headerSets)
    if (at + 4 <= out.size()) hdr(at, v);
  img.codeOffset = codeOffset;
  img.dataStart = dataStart;
  return img;
}

}  // namespace tools
