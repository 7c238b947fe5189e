// Ids of the program's own resources and controls. The framework's command
// ids and the string table are in res/string_table.h.
#pragma once

namespace tarnelo {

inline constexpr unsigned IDD_ABOUT = 100;
inline constexpr unsigned IDD_CODING_FORM = 101;
inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDR_TARNELTYPE = 129;  // the document icon

inline constexpr int IDC_TEXT = 1000;
inline constexpr int IDC_ENCODE = 1001;
inline constexpr int IDC_ENCODED = 1002;
inline constexpr int IDC_CODE_TABLE = 1003;
inline constexpr int IDC_AVG_LENGTH = 1004;
inline constexpr int IDC_ORDER = 1006;
inline constexpr int IDC_ENTROPY = 1007;

// Gives the XRC names their ids; registers icons and shortcut tables.
void LoadTarneloResources();

}  // namespace tarnelo
