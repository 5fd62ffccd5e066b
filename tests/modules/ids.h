// Identifiers shared by the three modules' string tables: each module has
// its own table, and the same identifier means a different string in each.
#pragma once

#define IDS_CANCEL 1
#define IDS_SAVE 2
#define IDS_MODULE 3
