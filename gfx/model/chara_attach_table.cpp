/*
 * Reads an ATCH file into records whose strings point into the table's own copy of the bytes, and
 * provides the name matching and pattern expansion used to choose entries. Load checks counts
 * before it allocates and gives up the whole table on the first bad offset. Lookups afterwards
 * need no further checks on the strings.
 */
#include "gfx/model/chara_attach_table.h"

#include <cstring>
#include <string>

namespace {

// 8 + 8 + 4 + 8 bytes without padding, so the last offset lies at byte 20 and the fields are read
// one by one.
constexpr size_t kEntrySize = 28;
constexpr size_t kEntriesAt = 24;

base::Error Fail(const std::string& what, size_t offset) { return base::Error::At(what, offset); }

// The zero-terminated string at a file offset, at most 63 characters.
bool StringAt(base::ByteView file, uint64_t offset, const char** out) {
  // Tested in 64 bits, before the offset is narrowed to size_t.
  if (offset >= file.size()) return false;
  size_t len = 0;
  if (!file.CString(size_t(offset), out, &len)) return false;
  return len < kAttachNameSize;
}

}  // namespace

base::Result<AttachTable> AttachTable::Load(base::ByteView source) {
  AttachTable table;
  table.data_.assign(source.data(), source.data() + source.size());
  base::ByteView file(table.data_.data(), table.data_.size());
  base::ByteReader r(file);
  if (r.U32("magic") != base::FourCC("ATCH") || !r.ok()) return Fail("ATCH table: bad magic", 0);
  uint32_t count = r.U32("record count");
  // Checked before the resize, so a count such as 0x40000000 in a short file cannot cause a huge
  // allocation.
  if (!r.ok() || count > r.remaining() / 4) return Fail("ATCH table: record count beyond the file", 4);
  table.records_.resize(count);
  for (uint32_t id = 0; id < count; ++id) {
    AttachRecord& record = table.records_[id];
    // A resized record starts with id 0, so it is marked absent until its header has been checked.
    record.id = -1;
    const size_t at = r.pos();
    const uint32_t offset = r.U32("record offset");
    if (offset == 0) continue;
    // A second reader leaves r at its place in the offset list.
    base::ByteReader rec(file);
    rec.Seek(offset, "record");
    rec.Skip(kEntriesAt - 4, "record fields");
    const int32_t entries = rec.I32("entry count");
    if (!rec.ok()) return Fail("ATCH table: record outside the file", at);
    // The sign is tested before the cast, and dividing avoids an overflowing product.
    if (entries < 0 || size_t(entries) > rec.remaining() / kEntrySize)
      return Fail("ATCH table: entry count beyond the file", offset + kEntriesAt - 4);
    record.id = int32_t(id);
    record.entries.resize(size_t(entries));
    for (AttachEntry& entry : record.entries) {
      const size_t e = rec.pos();
      const uint64_t effectFile = rec.U64("effect file offset");
      const uint64_t namePattern = rec.U64("name pattern offset");
      entry.child = rec.I32("child");
      const uint64_t gadgetName = rec.U64("gadget name offset");
      if (!StringAt(file, effectFile, &entry.effectFile) || !StringAt(file, namePattern, &entry.namePattern) ||
          !StringAt(file, gadgetName, &entry.gadgetName))
        return Fail("ATCH table: string outside the file or longer than 63 characters", e);
    }
  }
  return table;
}

const AttachRecord* AttachTable::GetRecordById(int32_t id) const {
  if (id < 0 || size_t(id) >= records_.size() || records_[size_t(id)].id < 0) return nullptr;
  return &records_[size_t(id)];
}

bool AttachNameMatch(const char* a, const char* b) {
  if (!a || !b) return false;
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return false;
  // A star stands for exactly one character, not for a run.
  for (size_t i = 0; i < la; ++i)
    if (a[i] != b[i] && a[i] != '*' && b[i] != '*') return false;
  return true;
}

bool FormatAttachPattern(char (&out)[kAttachNameSize], const char* pattern, const char* argument) {
  size_t n = 0;
  // Cleared before the argument is read, so the argument must not lie in out.
  out[0] = '\0';
  auto put = [&](char c) {
    // Keeps one byte for the terminator: 63 characters fit and the 64th is refused.
    if (n + 1 >= kAttachNameSize) return false;
    out[n++] = c;
    return true;
  };
  for (const char* p = pattern ? pattern : ""; *p; ++p) {
    bool ok = true;
    if (*p != '%') {
      ok = put(*p);
    } else if (p[1] == '%') {
      ok = put('%');
      ++p;
    } else if (p[1] == 's') {
      for (const char* a = argument ? argument : ""; *a && ok; ++a) ok = put(*a);
      ++p;
    } else {
      // A lone % at the end also lands here.
      ok = false;
    }
    if (!ok) {
      out[0] = '\0';
      return false;
    }
  }
  out[n] = '\0';
  return true;
}
