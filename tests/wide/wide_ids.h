/*
 * Eight distinct numeric identifiers, valued 1 through 8, as macros.
 */
#pragma once

#define IDS_CANCEL 1
#define IDS_SAVE 2
#define IDS_CLOSE 3
#define IDS_SMILE 4
#define IDS_SETTINGS 5
#define IDS_UNTRANSLATED 6
#define IDS_QUESTION 7
#define IDS_LONG 8
