// Identifiers of the demo's string table. They lie in 32768..65535, the
// range the editor's VCL page collects strings from (docs/editor.md).
#pragma once

#define IDS_FILE 65000
#define IDS_OPEN 65001
#define IDS_SAVE 65002
#define IDS_CANCEL 65003
#define IDS_CONFIRM_DELETE 65004
#define IDS_OPTIONS 65005
