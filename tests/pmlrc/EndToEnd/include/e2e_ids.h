// Identifiers of the end-to-end module's strings; reached through the
// INCLUDE_DIRECTORIES of pml_add_string_table.
#pragma once

#define IDS_FIRST 0
#define IDS_HELLO 1
#define IDS_QUOTED 2
#define IDS_BYTES 3
#define IDS_EMPTY 4
#define IDS_ALL_BYTES 5
#define IDS_BASE 100
#define IDS_LAST 65535
