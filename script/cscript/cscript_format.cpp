// The script printf and sprintf: each conversion of the format is handed to
// the C library by itself. printf prints only the conversions; sprintf also
// copies the text around them into the destination, never past the end of
// the memory block the destination lies in.
#include <cstdio>
#include <cstring>

#include "script/cscript/cscript.h"
#include "script/cscript/format_sink.h"

using namespace script::cscript;

namespace {

constexpr unsigned kMaxField = 255;

using Sink = FormatSink;

// One conversion's flags, width and precision, rebuilt from the format with
// widths and precisions cut to 255.
struct Conversion {
  bool left = false;
  bool zero = false;
  int width = -1;
  int precision = -1;

  // "%" + flags + width + precision + conversion letter.
  void Text(char letter, char* buf, size_t size) const {
    char w[16] = "", p[16] = "";
    if (width >= 0) std::snprintf(w, sizeof w, "%d", width);
    if (precision >= 0) std::snprintf(p, sizeof p, ".%d", precision);
    std::snprintf(buf, size, "%%%s%s%s%s%c", left ? "-" : "", zero ? "0" : "", w, p, letter);
  }
};

const char* ParseConversion(const char* f, Conversion* item) {
  if (*f == '-') {
    item->left = true;
    ++f;
  }
  if (*f == '0') item->zero = true;
  // The run of digits and dots: a width, then a precision after the first dot.
  int* field = &item->width;
  while ((*f >= '0' && *f <= '9') || *f == '.') {
    if (*f == '.') {
      field = (field == &item->width) ? &item->precision : nullptr;
      if (field) *field = 0;
    } else if (field) {
      unsigned v = (*field < 0 ? 0u : static_cast<unsigned>(*field)) * 10 + static_cast<unsigned>(*f - '0');
      *field = static_cast<int>(v > kMaxField ? kMaxField : v);
    }
    ++f;
  }
  return f;
}

// Shared by printf and sprintf: formats `format` with the value slots into
// the sink; copyText copies the text between conversions.
template <typename StringAt>
void FormatInto(Sink& sink, const char* format, size_t formatLen, const uint64_t* slots, int count, bool copyText,
                StringAt stringAt) {
  const char* f = format;
  const char* end = format + formatLen;
  int slot = 0;
  char conv[32];
  char text[640];
  while (f < end && !sink.full) {
    if (*f != '%') {
      if (copyText) sink.Put(f, 1);
      ++f;
      continue;
    }
    ++f;
    if (*f == '%') {
      if (copyText) sink.Put("%", 1);
      return;
    }
    Conversion item;
    f = ParseConversion(f, &item);
    if (f >= end) return;
    const char letter = *f++;
    const uint64_t v = slot < count ? slots[slot] : 0;
    ++slot;
    int n = -1;
    switch (letter) {
      case 'd':
      case 'i':
      case 'o':
        item.Text(letter == 'o' ? 'o' : 'd', conv, sizeof conv);
        n = letter == 'o' ? std::snprintf(text, sizeof text, conv, static_cast<unsigned>(v))
                          : std::snprintf(text, sizeof text, conv, static_cast<int>(static_cast<uint32_t>(v)));
        break;
      case 'u':
      case 'x':
      case 'X':
        item.Text(letter, conv, sizeof conv);
        n = std::snprintf(text, sizeof text, conv, static_cast<unsigned>(v));
        break;
      case 'e':
      case 'f': {
        uint32_t u = static_cast<uint32_t>(v);
        float fl;
        std::memcpy(&fl, &u, 4);
        item.Text(letter, conv, sizeof conv);
        n = std::snprintf(text, sizeof text, conv, static_cast<double>(fl));
        break;
      }
      case 's': {
        size_t len = 0;
        const char* s = stringAt(v, &len);
        if (s == nullptr) break;
        if (item.precision >= 0 && static_cast<size_t>(item.precision) < len) len = static_cast<size_t>(item.precision);
        const size_t pad = item.width > 0 && static_cast<size_t>(item.width) > len ? item.width - len : 0;
        char spaces[kMaxField + 1];
        std::memset(spaces, ' ', sizeof spaces);
        if (!item.left) sink.Put(spaces, pad);
        sink.Put(s, len);
        if (item.left) sink.Put(spaces, pad);
        break;
      }
      case 'c':
        if (copyText) {
          const char c = static_cast<char>(v);
          sink.Put(&c, 1);
        }
        break;
      default: sink.Put("[Err]", 5); break;
    }
    if (n > 0) sink.Put(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
  }
}

}  // namespace

void CScript::Printf(const uint64_t* slots, int count) {
  size_t len = 0;
  const char* format = count > 0 ? String(slots[0], &len) : nullptr;
  if (format == nullptr) return;
  Sink sink;
  FormatInto(sink, format, len, slots + 1, count - 1, false, [this](uint64_t a, size_t* n) { return String(a, n); });
  std::fflush(stdout);
}

void CScript::Sprintf(const uint64_t* slots, int count) {
  uint64_t room = 0;
  char* dest = count > 0 ? reinterpret_cast<char*>(Room(slots[0], &room)) : nullptr;
  if (dest == nullptr) {
    Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(count > 0 ? slots[0] : 0));
    return;
  }
  Sink sink;
  sink.out = dest;
  sink.room = room;
  size_t len = 0;
  const char* format = count > 1 ? String(slots[1], &len) : nullptr;
  if (format != nullptr)
    FormatInto(sink, format, len, slots + 2, count - 2, true, [this](uint64_t a, size_t* n) { return String(a, n); });
  sink.Finish();
  ForgetCode(reinterpret_cast<const uint8_t*>(dest), sink.used + 1);
}
