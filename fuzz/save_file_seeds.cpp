// Seeds for save_file_fuzz: save files of a small image, plain and packed,
// an older version, and files whose stated sizes disagree with their length;
// leaderboard files of the platform stand-in for board_file_fuzz; and
// downloadable-content info texts for dlc_info_fuzz.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "platform/steam/steam_leaderboards.h"
#include "tools/save_file_writer.h"
#include "tools/save_image_writer.h"

namespace {

fuzz::Register gFiles("save_file_fuzz", [](const fuzz::Emit& emit) {
  tools::SaveFileFields f;
  f.image = tools::WriteSaveImage({{"Scenario", tools::Bytes(64, 1), 200},
                                   {"PARTY_DATA", tools::Bytes(96, 2), 128},
                                   {"SnowBoard", tools::Bytes(40, 3), 128}});
  f.place = "Harbor";
  emit("plain", tools::WriteSaveFile(f));
  tools::SaveFileFields packed = f;
  packed.packed = true;
  emit("packed", tools::WriteSaveFile(packed));
  tools::SaveFileFields old = f;
  old.version = 101;
  emit("old", tools::WriteSaveFile(old));
  tools::SaveFileFields info = f;
  info.infoSize = 500;
  emit("info_size", tools::WriteSaveFile(info));
  tools::SaveFileFields beyond = f;
  beyond.imageSize = uint32_t(f.image.size() + 1);
  emit("image_beyond", tools::WriteSaveFile(beyond));
  tools::SaveFileFields cut = f;
  cut.cutTo = 551;
  emit("cut", tools::WriteSaveFile(cut));
});

}  // namespace

namespace {

fuzz::Register gBoards("board_file_fuzz", [](const fuzz::Emit& emit) {
  emit("two", platform::steam::WriteBoardFile({{1, 50, "One"}, {2, 40, "Two"}}));
  emit("empty", platform::steam::WriteBoardFile({}));
});

}  // namespace

namespace {

tools::Bytes Text(const char* s) { return tools::Bytes(s, s + std::strlen(s)); }

fuzz::Register gDlc("dlc_info_fuzz", [](const fuzz::Emit& emit) {
  emit("const", Text("FORMAT=CONST\nNUMBER=1700\n"));
  emit("model", Text("FORMAT=MODEL\r\nITEM_ID=1760\r\nFILE=costume.bin\r\nCHR_NAME=BOK_X\r\nCHR_0=a\r\n"
                     "CHR_KK_BONE0=3\r\nCHR_KK_GDT0=g\r\nEXPL_ENG=one\\ntwo\r\n"));
  emit("chat", Text("FORMAT=CHAT\nFILE_J=skit_j.bin\nFILE_US=skit_us.bin\n"));
});

}  // namespace
