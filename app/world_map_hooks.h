// Installs what the map layer and the field events reach of the world map's
// field mode (start-up, once), and names the ones missing.
#pragma once
#include <string>
#include <vector>

void InstallWorldMapHooks();
void AppendMissingWorldMapHooks(std::vector<std::string>* missing);
