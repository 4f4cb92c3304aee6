// The script commands of the treasure progress and files: reset_searchtre
// (330), get_tre_param (636), get_treinfo (691), get_treasure_flag (871),
// set_treasure_flag (872) and get_treasure_file_data (874). Kind 0 names
// treasure boxes, kind 1 search points.
#pragma once

void RegisterTreasureCommands();
