// What the text benchmarks share: agreement-like text of a given size, and
// the demo font set (rendered from the demo fonts for the printable ASCII
// characters) read as font row 6 from "sim:", a temporary folder removed
// once the set is loaded.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/window_frame_setup.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/font_writer.h"
#include "ui/text/font/font_manager.h"

namespace bench {

// Lines of about `lineLength` characters of agreement words until the text
// holds `size` bytes.
inline std::string AgreementText(size_t size, size_t lineLength) {
  static constexpr const char* kWords[] = {
      "the",       "Licensee", "shall",     "not",     "agreement",  "Software", "any",         "rights",
      "granted",   "herein",   "including", "without", "limitation", "warranty", "of",          "to",
      "Licensor",  "and",      "such",      "party",   "terms",      "may",      "be",          "terminated",
      "notice",    "in",       "writing",   "(a)",     "(b)",        "copies",   "reasonable",  "consent,",
      "liability", "damages.", "use",       "this",    "section",    "3.1",      "provisions;", "all"};
  std::string text;
  std::string line;
  uint32_t seed = 12345;
  while (text.size() + line.size() < size) {
    seed = seed * 1103515245u + 12345u;
    const char* word = kWords[(seed >> 16) % std::size(kWords)];
    if (!line.empty() && line.size() + 1 + std::string(word).size() > lineLength) {
      text += line;
      text += '\n';
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  text += line;
  return text.substr(0, size);
}

// Starts the engine's heap, tasks and file handles, the device (with
// `names` registered as textures) and loads the demo font set; `ok` tells
// whether the set is there.
struct DemoFontSetup {
  std::filesystem::path folder;
  bool ok = false;

  DemoFontSetup(KW::CTextureSystem* texture, std::initializer_list<const char*> names) {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    InitWindowFrameDevice(texture, names);
    const std::string pattern = (std::filesystem::temp_directory_path() / "kw_text_bench_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) return;
    folder = name.data();
    ok = Load();
    std::filesystem::remove_all(folder);  // everything is loaded by now
  }
  bool Load() {
    using namespace ui::text::font;
    VX::File::Initialize();
    if (VX::File::Mount("sim:", folder.c_str()) != 0) return false;
    base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
    if (!renderer.ok()) return false;
    std::vector<std::string> chars;
    for (char c = ' '; c <= '~'; ++c) chars.push_back(std::string(1, c));
    base::Result<tools::FontSet> set = tools::RenderFontSet(*renderer, chars);
    if (!set.ok()) return false;
    const FontRow& files = FontRowInfo(6);
    const tools::TextureBlockFiles tex = tools::FontTextureFiles(*set, files.label);
    Write("UI/FontTex10.txm", tex.header);
    Write("UI/FontTex10.txv", tex.data);
    Write(files.glyphMap, tools::WriteGlyphMap(set->glyphs));
    GetFontManager().SetFontLanguage(6);
    return GetFontManager().HasFontTexture(6);
  }
  void Write(const std::string& path, const tools::Bytes& bytes) {
    const std::filesystem::path p = folder / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

}  // namespace bench
