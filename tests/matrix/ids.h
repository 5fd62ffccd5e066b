// Identifiers shared by the string tables of the matrix's three modules:
// each module has its own table, and the same identifier names that
// module's own copy of a string (IDS_MODULE tells them apart).
#pragma once

#define IDS_CANCEL 1
#define IDS_SAVE 2
#define IDS_MODULE 3
// Cyrillic: only a UTF-8 ANSI code page brings it through LoadStringA.
#define IDS_FILE 4
// Japanese, and a Latin text to translate into a character outside the
// Basic Multilingual Plane.
#define IDS_SETTINGS 5
#define IDS_SMILE 6
