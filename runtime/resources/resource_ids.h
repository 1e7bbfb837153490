// Resource identifiers of the setup executable.
#pragma once

#define IDI_PROGRAM 101
#define IDC_HAND_CURSOR 152
#define IDB_CHECKBOXES 127
#define IDD_PLEASE_WAIT 18
#define IDD_ABOUT 114
#define IDD_NEXT_VOLUME 138
#define IDD_INPUT_BOX 154
// RCDATA holding the runtime marker (layout::kRuntimeMarker): zelvan-build
// appends packages only to an executable that carries it.
#define IDR_RUNTIME_MARKER 200

#define IDC_WAIT_TEXT 1058
#define IDC_ABOUT_VERSION 1001  // "Version" and the runtime's version, set when the box opens
#define IDC_VOLUME_TEXT 1066
#define IDC_INPUT_PROMPT 1097
#define IDC_INPUT_EDIT 1066
#define IDC_BROWSE 4
