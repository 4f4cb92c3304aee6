// The battle's calls into the field, its events, objects and menus, the
// game flags, the hit manager and the flow's log, installed at start-up;
// and the battle data bank that character attachments keep their effect
// files in.
#pragma once

void InstallBattleHooks();
// The data bank's four calls into the attachment hooks.
struct CharaAttachHooks;
void InstallBattleDataBank(CharaAttachHooks* hooks);
