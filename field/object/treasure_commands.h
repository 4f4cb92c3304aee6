// The script commands of the treasure boxes, search points and their
// progress: delete_treasure (184), reset_searchtre (330), get_tre_param
// (636), get_treinfo (691), get_treasure_param and set_treasure_param
// (853, 854), the placing and environment commands 864-870,
// get_treasure_flag (871), set_treasure_flag (872), get_treasure_file_data
// (874), execute_treasure_box and execute_treasure_box_by_data (875, 876),
// is_treasure (962), enum_treasure_id (963) and
// get_treasure_position (964). Kind 0 names treasure boxes, kind 1 search
// points.
#pragma once

void RegisterTreasureCommands();
