#include "ui/text/text_system.h"

namespace {
bool gTablesLoaded = false;
}

void InitStringTables() { gTablesLoaded = true; }
void TermStringTables() { gTablesLoaded = false; }
bool AreStringTablesLoaded() { return gTablesLoaded; }
void InitWindowSystem() {}
