// Identifiers of the program's dialogs, controls, strings, icon and menu commands.
#pragma once

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_KESTREL_DIALOG = 102;
inline constexpr int IDD_HISTORY = 103;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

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
inline constexpr int IDC_HISTORY_FILTER = 1100;
inline constexpr int IDC_HISTORY_LATEST = 1101;
inline constexpr int IDC_HISTORY_TABLE = 1102;
inline constexpr int IDC_HISTORY_COPY = 1103;
inline constexpr int IDC_STATIC = -1;

// The resource folder that holds every size of the application icon.
inline constexpr const char* IDR_MAINFRAME_ICON = ":/kestrel/icons";
