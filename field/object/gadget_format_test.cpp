// The gadget scripts' formatter: whitelisted conversions as glibc's
// snprintf makes them, everything else copied, output bounded.
#include "field/object/gadget_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The default resolver finds nothing, so a %s value such as 12345 is not read as an address.
const char* NoText(void*, uint64_t, size_t*) { return nullptr; }
const char* AnyText(void*, uint64_t address, size_t* len) {
  const char* s = reinterpret_cast<const char*>(address);
  *len = std::strlen(s);
  return s;
}

std::string Format(const std::string& format, std::initializer_list<uint64_t> values, size_t room = 4096,
                   FormatTextAt textAt = NoText) {
  // The fill is not zero, so a terminator found at n below must come from the formatter.
  std::string out(room, '\x7F');
  script::cscript::FormatSink sink;
  sink.out = out.data();
  sink.room = room;
  const uint64_t* v = values.begin();
  const size_t n = FormatGadgetText(&sink, format.data(), format.size(), v, int(values.size()), textAt, nullptr);
  EXPECT_EQ(out[n], '\0');
  return out.substr(0, n);
}

TEST(GadgetFormat, ConversionsMatchTheCLibrary) {
  char want[128];
  const int ints[] = {0, 7, -42, 123456, -2147483647};
  for (const char* conversion : {"%d", "%5i", "%-6d|", "%+d", "% d", "%05d", "%u", "%x", "%#X", "%8.3o", "%c"})
    for (int v : ints) {
      if (std::strchr(conversion, 'c') && (v < 32 || v > 126)) continue;
      // snprintf gets the type the conversion takes, unsigned for u, x, X and o and int for the
      // rest, as FormatGadgetText itself does.
      if (std::strchr("uxXo", conversion[std::strlen(conversion) - 1]) || std::strchr(conversion, 'o'))
        std::snprintf(want, sizeof want, conversion, unsigned(v));
      else
        std::snprintf(want, sizeof want, conversion, v);
      // -42 goes in as 0xFFFFFFD6 with the upper half zero; the formatter turns the low 32 bits
      // back into an int.
      EXPECT_EQ(Format(conversion, {uint64_t(uint32_t(v))}), want) << conversion << " " << v;
    }
  for (const char* conversion : {"%f", "%5.1f", "%-10.2e|", "%g", "%+.3g", "%12.4f", "%#.0f"})
    for (float v : {0.0f, 2.5f, -1.25f, 1234.5f, 1e-5f}) {
      std::snprintf(want, sizeof want, conversion, double(v));
      EXPECT_EQ(Format(conversion, {Bits(v)}), want) << conversion << " " << v;
    }
  const char* text = "gadget";
  // Width and precision apply to texts too: the result is "[gadget  ][ ga]".
  std::snprintf(want, sizeof want, "[%-8s][%3.2s]", text, text);
  EXPECT_EQ(Format("[%-8s][%3.2s]", {uint64_t(uintptr_t(text)), uint64_t(uintptr_t(text))}, 4096, AnyText), want);
}

TEST(GadgetFormat, TextAroundConversions) {
  const struct {
    std::string format;
    std::string want;
  } cases[] = {
      {"%5.1f", "  2.5"},
      {"100%%", "100%"},
      {"%%d", "%d"},
      {"a\x82%b", "a\x82%b"},          // a two-byte character ending in '%'
      {"%n%lld%123d", "%n%lld%123d"},  // outside the whitelist: copied
      {"%", "%"},
      {"x%5", "x%5"},
  };
  // The cases share the same values: a first conversion reads 2.5, and copied text uses up no
  // value.
  for (const auto& k : cases) EXPECT_EQ(Format(k.format, {Bits(2.5f), 1}), k.want) << k.format;
  // A seventeenth conversion reads 0; a missing text formats as empty.
  std::string many;
  for (int i = 0; i < 17; ++i) many += "%d,";
  // Seventeen ones are passed, so the 0 at the end comes from the limit of 16 and not from a short
  // list.
  std::initializer_list<uint64_t> values = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(Format(many, values), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,");
  EXPECT_EQ(Format("[%s]", {12345}), "[]");
}

TEST(GadgetFormat, OutputStopsAtTheDestinationEnd) {
  // Five bytes hold four characters and the terminator.
  EXPECT_EQ(Format("abcdefgh", {}, 5), "abcd");
  // The whole conversion is "00000007"; three of its characters fit.
  EXPECT_EQ(Format("%08d", {7}, 4), "000");
  EXPECT_EQ(Format(std::string(5000, 'z'), {}).size(), 4095u);
}

}  // namespace
