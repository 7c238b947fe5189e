// Ids of the program's own resources and controls. The framework's command
// ids are in platform/command_ids.h, the string table in res/string_table.h.
#pragma once

#include "res/string_table.h"

namespace tarnelo {

inline constexpr unsigned IDD_ABOUT = 100;
inline constexpr unsigned IDD_CODING_FORM = 101;
// Shared with the string table, which defines them; the window code knows
// them by these names.
inline constexpr unsigned IDR_MAINFRAME = kIdrMainframe;
inline constexpr unsigned IDR_TARNELTYPE = kIdrDocument;  // the document icon

inline constexpr int IDC_TEXT = 1000;
inline constexpr int IDC_ENCODE = 1001;
inline constexpr int IDC_ENCODED = 1002;
inline constexpr int IDC_CODE_TABLE = 1003;
inline constexpr int IDC_AVG_LENGTH = 1004;
inline constexpr int IDC_ORDER = 1006;
inline constexpr int IDC_ENTROPY = 1007;

// Gives the XRC names their ids; registers the string table, icons and
// shortcut tables.
void LoadTarneloResources();

}  // namespace tarnelo
