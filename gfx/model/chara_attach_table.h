// The attachment table ("ATCH"): records of entries that say which gadget of
// which effect file hangs on which bone of a model, selected by the model's
// name through printf-style patterns, possibly through nested records. The
// table is outside input: the reader checks every record and string offset
// against the file and refuses strings longer than a 63-character name.
//
// File layout (little-endian): "ATCH", u32 record count N, u32 record
// offsets[N] (0 = no record with that id). A record: 20 bytes of other
// fields, i32 entry count at 20, 28-byte entries from 24: u64 effect file
// pattern offset, u64 name pattern offset, i32 child (0..4095 a nested
// record id, 4096 and above a leaf and its bone id), u64 gadget name pattern
// offset (unaligned). String offsets count from the start of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

constexpr int32_t kAttachLeafChild = 4096;
constexpr size_t kAttachNameSize = 64;

struct AttachEntry {
  const char* effectFile = "";
  const char* namePattern = "";
  int32_t child = 0;
  const char* gadgetName = "";

  bool IsLeaf() const { return child >= kAttachLeafChild; }
};

struct AttachRecord {
  int32_t id = 0;
  std::vector<AttachEntry> entries;
};

// A loaded table; the entries' strings point into the table's own copy of
// the file.
class AttachTable {
 public:
  AttachTable() = default;
  AttachTable(AttachTable&&) = default;
  AttachTable& operator=(AttachTable&&) = default;
  AttachTable(const AttachTable&) = delete;
  AttachTable& operator=(const AttachTable&) = delete;

  static base::Result<AttachTable> Load(base::ByteView file);
  // Null when the id is out of range or names no record.
  const AttachRecord* GetRecordById(int32_t id) const;
  int32_t RecordCount() const { return int32_t(records_.size()); }

 private:
  std::vector<uint8_t> data_;          // moves keep its buffer, so the strings stay valid
  std::vector<AttachRecord> records_;  // id order; a record with no entries and id -1 = none
};

// Equal strings, or equal lengths where each position agrees or either
// side holds '*'.
bool AttachNameMatch(const char* a, const char* b);
// Expands a pattern whose only conversions are "%s" (the argument) and "%%"
// into a name of at most 63 characters; false (empty output) for any other
// conversion or a longer result.
bool FormatAttachPattern(char (&out)[kAttachNameSize], const char* pattern, const char* argument);
