// Identifiers of the demo's string table.
#pragma once

#define IDS_FILE 100
#define IDS_OPEN 101
#define IDS_SAVE 102
#define IDS_CANCEL 103
#define IDS_CONFIRM_DELETE 104
#define IDS_OPTIONS 105
