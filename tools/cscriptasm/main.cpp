// cscriptasm IN OUT: assembles the CScript text IN into the ".so" image OUT
// (the statements are listed in tools/cscript_writer.h).
#include "tools/assembler_main.h"
#include "tools/cscript_writer.h"

int main(int argc, char** argv) {
  return tools::RunAssembler("cscriptasm", argc, argv,
                             [](const std::string& text) -> base::Result<std::vector<uint8_t>> {
                               base::Result<tools::CScriptImage> image = tools::AssembleCScript(text);
                               if (!image) return image.error();
                               return std::move(image->bytes);
                             });
}
