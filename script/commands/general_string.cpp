// C-style string commands on script memory: copy, compare, length, append,
// their n-bounded forms, case-insensitive compares, in-place replacement,
// search and the UTF-8 character count. Every text must end inside memory
// the caller knows, and every store must fit there: a store that would not
// is refused and leaves the memory as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/crt.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/commands/general_commands.h"

namespace script::commands {
namespace {

// The compares' answer when an operand is null or unreadable. IntResult carries a 32-bit value, so
// no real comparison can produce it.
constexpr uint64_t kMissing = 0x7FFFFFFFFFFFFFFFull;

// std::strcmp and std::strncmp promise only the sign of their result, so the magnitude is folded
// away before a script sees it.
uint64_t Sign(int v) { return IntResult(v < 0 ? -1 : v > 0 ? 1 : 0); }

// Resolves argument k to a text and puts its length in len, or returns null when no valid text
// lies there. With a limit, a terminator is needed only if the text ends before that many bytes.
const char* TextArg(ScriptCall* c, int k, size_t* len, uint64_t limit = UINT64_MAX) {
  return Text(c, PointerArg(c, k), len, limit);
}

// The room check includes the terminator: "abc" needs 4 bytes. memmove keeps the copy right when
// source and destination overlap.
uint64_t StrCpy(ScriptCall* c) {
  const uint64_t dst = PointerArg(c, 0);
  size_t n = 0;
  const char* src = TextArg(c, 1, &n);
  if (dst == 0 || src == nullptr) return 0;
  if (uint8_t* d = Writable(c, dst, n + 1)) std::memmove(d, src, n + 1);
  return 0;
}

uint64_t StrCat(ScriptCall* c) {
  size_t dn = 0, sn = 0;
  const char* dst = TextArg(c, 0, &dn);
  const char* src = TextArg(c, 1, &sn);
  if (dst == nullptr || src == nullptr) return 0;
  // The whole joined text is checked from the start of dst: "ab" plus "abc" needs 2 + 3 + 1 = 6
  // bytes.
  if (uint8_t* d = Writable(c, reinterpret_cast<uint64_t>(dst), dn + sn + 1)) std::memmove(d + dn, src, sn + 1);
  return 0;
}

// All n bytes must be writable, even for a shorter text. With "abc", n = 6 stores 3 characters and
// 3 zeros, while n = 2 stores "ab" and no terminator.
uint64_t StrNCpy(ScriptCall* c) {
  const uint64_t dst = PointerArg(c, 0);
  const uint32_t n = uint32_t(Arg(c, 2));
  size_t sn = 0;
  const char* src = TextArg(c, 1, &sn, n);
  if (dst == 0 || src == nullptr) return 0;
  // Taken before the store, since dst may overlap src and memcpy does not allow overlap.
  const std::string copy(src, sn);
  if (uint8_t* d = Writable(c, dst, n)) {
    std::memcpy(d, copy.data(), copy.size());
    // Relies on sn never exceeding n; otherwise the unsigned difference would wrap.
    std::memset(d + copy.size(), 0, n - copy.size());
  }
  return 0;
}

uint64_t StrNCat(ScriptCall* c) {
  const uint32_t n = uint32_t(Arg(c, 2));
  size_t dn = 0, sn = 0;
  const char* dst = TextArg(c, 0, &dn);
  const char* src = TextArg(c, 1, &sn, n);
  if (dst == nullptr || src == nullptr) return 0;
  const std::string copy(src, sn);
  if (uint8_t* d = Writable(c, reinterpret_cast<uint64_t>(dst), dn + sn + 1)) {
    std::memcpy(d + dn, copy.data(), sn);
    // The copy may have been cut at n characters, so the terminator is written here, not taken
    // from the source.
    d[dn + sn] = 0;
  }
  return 0;
}

// Compares as unsigned bytes: -1, 0 or 1.
uint64_t StrCmp(ScriptCall* c) {
  size_t an = 0, bn = 0;
  const char* a = TextArg(c, 0, &an);
  const char* b = TextArg(c, 1, &bn);
  if (a == nullptr || b == nullptr) return kMissing;
  return Sign(std::strcmp(a, b));
}

uint64_t StrNCmp(ScriptCall* c) {
  const uint32_t n = uint32_t(Arg(c, 2));
  size_t an = 0, bn = 0;
  const char* a = TextArg(c, 0, &an, n);
  const char* b = TextArg(c, 1, &bn, n);
  if (a == nullptr || b == nullptr) return kMissing;
  return Sign(std::strncmp(a, b, n));
}

// Unlike StrCmp, passes on the engine's result without folding it to -1, 0 or 1.
uint64_t StrICmp(ScriptCall* c) {
  size_t an = 0, bn = 0;
  const char* a = TextArg(c, 0, &an);
  const char* b = TextArg(c, 1, &bn);
  if (a == nullptr || b == nullptr) return kMissing;
  return IntResult(engine::_stricmp(a, b));
}

uint64_t StrNICmp(ScriptCall* c) {
  const uint32_t n = uint32_t(Arg(c, 2));
  size_t an = 0, bn = 0;
  const char* a = TextArg(c, 0, &an, n);
  const char* b = TextArg(c, 1, &bn, n);
  if (a == nullptr || b == nullptr) return kMissing;
  return IntResult(engine::_strnicmp(a, b, n));
}

// 0 stands for an empty text and for an unreadable one alike.
uint64_t StrLen(ScriptCall* c) {
  size_t n = 0;
  return TextArg(c, 0, &n) != nullptr ? n : 0;
}

// Replaces up to `max` (0: every) occurrences of find, searching forward
// from the start, or from the end when `backwards`.
std::string Replace(std::string text, std::string find, std::string with, int32_t max, bool backwards) {
  // Reversing all three strings lets one forward loop serve both directions. For "abab", "ab" to
  // "x", max 1: "baba" becomes "xba", which turns back into "abx".
  if (backwards) {
    std::reverse(text.begin(), text.end());
    std::reverse(find.begin(), find.end());
    std::reverse(with.begin(), with.end());
  }
  size_t p = 0;
  int32_t count = 0;
  while (p < text.size()) {
    // find must not be empty: it would match at every position and the loop would not end when
    // with is longer than nothing. StrRep rules that out.
    const size_t at = text.find(find, p);
    if (at == std::string::npos) break;
    text.replace(at, find.size(), with);
    ++count;
    if (max != 0 && count == max) break;
    // Continues behind the inserted text, so a replacement containing find is not replaced again.
    p = at + with.size();
  }
  if (backwards) std::reverse(text.begin(), text.end());
  return text;
}

// Works on string copies and writes back only if the final text fits, so a refused store leaves no
// partial result. The result is argument 0 as passed, so a handle comes back as a handle.
uint64_t StrRep(ScriptCall* c) {
  const uint64_t result = Arg(c, 0);
  size_t tn = 0, fn = 0, wn = 0;
  const char* text = TextArg(c, 0, &tn);
  if (text == nullptr) return PointerArg(c, 0) == 0 ? 0 : result;
  const char* find = TextArg(c, 1, &fn);
  const char* with = TextArg(c, 2, &wn);
  if (find == nullptr || with == nullptr || tn == 0 || fn == 0) return result;
  const std::string out =
      Replace(std::string(text, tn), std::string(find, fn), std::string(with, wn), IntArg(c, 3), IntArg(c, 4) != 0);
  if (uint8_t* d = Writable(c, reinterpret_cast<uint64_t>(text), out.size() + 1))
    std::memcpy(d, out.c_str(), out.size() + 1);
  return result;
}

uint64_t StrStr(ScriptCall* c) {
  size_t tn = 0, pn = 0;
  const char* text = TextArg(c, 0, &tn);
  const char* pattern = TextArg(c, 1, &pn);
  if (text == nullptr || pattern == nullptr) return 0;
  // An empty pattern matches at the start of the text; no match gives null, hence 0.
  const char* at = std::strstr(text, pattern);
  return reinterpret_cast<uint64_t>(at);
}

uint64_t StringCount(ScriptCall* c) {
  size_t n = 0;
  // The false turns off handle resolution, so a handle is taken as a plain address.
  const char* text = Text(c, PointerArg(c, 0, false), &n);
  const auto count = GetGeneralCommandHooks().countUtf8Chars;
  if (text == nullptr || count == nullptr) return 0;
  return IntResult(count(text));
}

}  // namespace

// The handlers are local to this source file, so scripts reach them only through the table entries
// made here.
void RegisterStringCommands() {
  RegisterCommand(232, StrCpy);
  RegisterCommand(233, StrCmp);
  RegisterCommand(234, StrLen);
  RegisterCommand(235, StrCat);
  RegisterCommand(311, StrNCpy);
  RegisterCommand(312, StrNCmp);
  RegisterCommand(313, StrNCat);
  RegisterCommand(314, StrICmp);
  RegisterCommand(315, StrNICmp);
  RegisterCommand(659, StrRep);
  RegisterCommand(763, StrStr);
  RegisterCommand(938, StringCount);
}

}  // namespace script::commands
