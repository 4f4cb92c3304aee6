// dremaasm IN OUT: assembles the DREMA text IN into the "DREMABIN" image OUT
// (statements in tools/drema_writer.h).
#include "tools/assembler_main.h"
#include "tools/drema_writer.h"

int main(int argc, char** argv) {
  return tools::RunAssembler("dremaasm", argc, argv, [](const std::string& text) -> base::Result<std::vector<uint8_t>> {
    base::Result<tools::DremaImage> image = tools::AssembleDrema(text);
    if (!image) return image.error();
    return std::move(image->bytes);
  });
}
