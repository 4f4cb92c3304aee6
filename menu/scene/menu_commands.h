// The menu commands of the script command table: opening the menu scenes,
// the menu sound table, the text and voice languages, and the results the
// save and load screens leave for scripts.
#pragma once

namespace menu::scene {

// Registers the commands (get_string, boot_shop, the menu sound table,
// boot_menu, boot_load, boot_save, SetSynopsisMain/Sub, get_lang,
// boot_scene_name, get_scene_name, boot_grade_shop, set_sate_not_open_menu,
// boot_load_ex_new, check_load, boot_config, boot_sound_theater,
// get_audio_lang).
void RegisterMenuCommands();

}  // namespace menu::scene
