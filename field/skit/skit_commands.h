// The ten skit script commands of the command table.
#pragma once

// Registers chat (337), get_chat_flag (338), set_chat_flag (339),
// get_chat_title (371), get_chat_info (526), get_chat_env (649),
// set_chat_env (650), enum_dl_chat (760), get_chat_flag_by_unique (761) and
// set_chat_flag_by_unique (762).
void RegisterChatCommands();
