// Identifiers of both scripts; found through INCLUDE_DIRECTORIES.
#ifndef SHARED_IDS_H
#define SHARED_IDS_H

#define IDS_FIRST_BASE  10
#define IDS_SECOND_BASE 20

#endif
