// Identifiers of the program's dialogs, controls, strings, icon and menu commands.
#pragma once

// Gives the numbers by which the dialog templates, their Enter routes and the string lookup refer
// to dialogs, controls and strings. Ids of controls within one dialog have to differ, IDC_STATIC
// aside, because a route names its field and its button by id alone.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_KESTREL_DIALOG = 102;
inline constexpr int IDD_FIND_PCS = 103;
inline constexpr int IDD_HISTORY = 104;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Equals IDD_ABOUTBOX, but one numbers a control and the other a dialog, so the two are not looked
// up together. This control has no row in the control table; its place is in the main dialog's
// RunTimePlace table.
inline constexpr int IDC_UPDATE_PROGRESS = 100;
inline constexpr int IDC_FIRMWARE_PATH = 1000;
inline constexpr int IDC_UPDATE_NOW = 1001;
inline constexpr int IDC_CHOOSE_FIRMWARE = 1002;
inline constexpr int IDC_PCS_IP = 1004;
inline constexpr int IDC_PASSWORD = 1005;
inline constexpr int IDC_SEND_PASSWORD = 1006;
inline constexpr int IDC_START_SERVER = 1009;
inline constexpr int IDC_SERVER_IP = 1011;
inline constexpr int IDC_MESSAGES = 1013;
inline constexpr int IDC_BATCH_PCS_IP = 1015;
inline constexpr int IDC_CONNECT = 1016;
inline constexpr int IDC_BATCH_SETTING = 1017;
inline constexpr int IDC_SITE_LIST = 1020;
inline constexpr int IDC_SITE_ADDRESSES = 1021;
inline constexpr int IDC_SITE_ADD = 1022;
inline constexpr int IDC_SITE_REMOVE = 1023;
inline constexpr int IDC_SITE_CLEAR = 1024;
inline constexpr int IDC_FIND_PCS = 1025;
inline constexpr int IDC_WAIT_BACK = 1026;
inline constexpr int IDC_WAIT_BACK_TIME = 1027;
inline constexpr int IDC_WRITE_TO_SITE = 1028;
inline constexpr int IDC_HISTORY = 1029;
inline constexpr int IDC_FIRST_ALONE = 1030;
inline constexpr int IDC_FAILURE_LIMIT = 1031;
// The "Find PCS" dialog.
inline constexpr int IDC_FIND_RANGE = 1100;
inline constexpr int IDC_FIND_SCAN = 1101;
inline constexpr int IDC_FIND_RESULTS = 1102;
inline constexpr int IDC_FIND_STOP = 1103;
inline constexpr int IDC_FIND_ADD = 1104;
// Placed through a RunTimePlace table too, not through a row of the dialog's controls.
inline constexpr int IDC_FIND_PROGRESS = 1105;
// The "History" dialog.
inline constexpr int IDC_HISTORY_FILTER = 1110;
inline constexpr int IDC_HISTORY_LATEST = 1111;
inline constexpr int IDC_HISTORY_TABLE = 1112;
inline constexpr int IDC_HISTORY_COPY = 1113;
// Shared by labels, group boxes and the About icon, so it cannot single out one of them; the name
// string in each template row does that.
inline constexpr int IDC_STATIC = -1;

// The resource folder that holds every size of the application icon.
inline constexpr const char* IDR_MAINFRAME_ICON = ":/kestrel/icons";
