// Identifiers of the test string table.
#pragma once

#define IDS_CANCEL 1
#define IDS_SAVE 2
#define IDS_CLOSE 3
#define IDS_LONG 4
#define IDS_HELLO 5
#define IDS_EMPTY_TRANSLATION 6
#define IDS_WITH_ZERO 7
