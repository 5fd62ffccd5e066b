//{{NO_DEPENDENCIES}}
// Microsoft Visual C++ generated include file.
// Used by app.rc
//
#define IDS_APP_TITLE                   103
// IDD_ABOUTBOX has the same value as IDS_APP_TITLE; the pmlrc test data keeps these numbers
// exactly as given.
#define IDD_ABOUTBOX                    103
#define IDM_ABOUT                       104
#define IDM_EXIT                        105
#define IDI_APP                         107
#define IDC_APP                         109
#define IDR_MAINFRAME                   128
#define IDS_HELLO                       129
#define IDS_FILE_NOT_FOUND              130
#define IDS_PROMPT_SAVE                 131
#define IDS_STATUS_BASE                 200
// IDC_STATIC is the usual identifier for static controls that are never addressed by number.
#define IDC_STATIC                      -1

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NO_MFC                     1
// The _APS_NEXT_ values are read only when APSTUDIO_INVOKED is defined; 132 is one past
// IDS_PROMPT_SAVE (131).
#define _APS_NEXT_RESOURCE_VALUE        132
#define _APS_NEXT_COMMAND_VALUE         32771
#define _APS_NEXT_CONTROL_VALUE         1000
// 110 is one past IDC_APP (109), the highest symbol below 128 here.
#define _APS_NEXT_SYMED_VALUE           110
#endif
#endif
