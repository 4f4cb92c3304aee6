// The choice of a map's environment record by kind, weather name and sky
// variant, with the fallbacks of a weather the map has no data for.
#pragma once
#include <cstdint>

struct MapRecord;
struct MapEnvironmentRecord;

// The first environment record of the map whose kind is `kind`, one of
// whose weather names holds `name` as a whole word (case matters) and whose
// sky-variant list holds `value`; null for none.
const MapEnvironmentRecord* MapFindEnvRecord(const MapRecord& map, const char* kind, const char* name, int32_t value);
// The record a view of `kind` binds for the weather `name`: the name
// itself; when it ends in a digit of 2 or more, the name without it; then
// "default" (unless the name is "default" in any case). "sk2" looks with
// `skyVariant` and, last, "default" with variant 0; the other kinds with 0.
const MapEnvironmentRecord* MapChooseEnvRecord(const MapRecord& map, const char* kind, const char* name,
                                               int32_t skyVariant);
