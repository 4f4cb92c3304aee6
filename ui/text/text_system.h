// Text and message windows as the engine core uses them: the string tables
// and the message-window system. Both come with the text issue; until then
// start-up and shutdown only keep their state.
#pragma once

void InitStringTables();
void TermStringTables();
bool AreStringTablesLoaded();
// Message-window defaults and the window system's tasks.
void InitWindowSystem();
