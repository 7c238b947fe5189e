/*
 * Registers what the windows look up by name or number: ids for the XRC names, the string table,
 * the XRC initialiser, two icons and the shortcut table. The icon and the shortcuts of the main
 * frame share the number IDR_MAINFRAME, as separate registrations.
 */
#include "app/resource.h"

#include "app/coding/code_ids.h"
#include "app/shortcuts.h"
#include "app/views/view_ids.h"
#include "platform/command_ids.h"
#include "platform/resource_strings.h"
#include "platform/resources.h"
#include "res/string_table.h"

#include "res/icon_app_16.xpm"
#include "res/icon_app_32.xpm"
#include "res/icon_doc_16.xpm"
#include "res/icon_doc_32.xpm"

// Made by wxrc from res/xrc/tarnelo.xrc.
void InitTarneloXrc();

namespace tarnelo {

void LoadTarneloResources() {
  // Menu commands go through WxIdOfCommand, as the shortcut table does, so that a menu item and
  // its key give the same id. The IDC_ control ids are registered unchanged.
  const auto id = [](unsigned command) { return WxIdOfCommand(command); };
  // The names are plain strings, so the compiler cannot catch one that differs from its spelling
  // in the XRC.
  RegisterResourceIds({
      {"IDC_TEXT", IDC_TEXT},
      {"IDC_ENCODE", IDC_ENCODE},
      {"IDC_ENCODED", IDC_ENCODED},
      {"IDC_CODE_TABLE", IDC_CODE_TABLE},
      {"IDC_AVG_LENGTH", IDC_AVG_LENGTH},
      {"IDC_ORDER", IDC_ORDER},
      {"IDC_ENTROPY", IDC_ENTROPY},
      {"ID_FILE_NEW", id(kIdFileNew)},
      {"ID_FILE_OPEN", id(kIdFileOpen)},
      {"ID_FILE_SAVE", id(kIdFileSave)},
      {"ID_FILE_SAVE_AS", id(kIdFileSaveAs)},
      {"ID_FILE_MRU_FILE1", id(kIdFileMruFile1)},
      {"ID_APP_EXIT", id(kIdAppExit)},
      {"ID_EDIT_UNDO", id(kIdEditUndo)},
      {"ID_EDIT_CUT", id(kIdEditCut)},
      {"ID_EDIT_COPY", id(kIdEditCopy)},
      {"ID_EDIT_PASTE", id(kIdEditPaste)},
      {"ID_APP_ABOUT", id(kIdAppAbout)},
      {"ID_VIEW_REDUCTION", id(kIdViewReduction)},
      {"ID_VIEW_TREE", id(kIdViewTree)},
      {"ID_VIEW_STATISTICS", id(kIdViewStatistics)},
      {"ID_VIEW_ORDERS", id(kIdViewOrders)},
      {"ID_VIEW_CODES", id(kIdViewCodes)},
      {"ID_CODE_DECODE", id(kIdCodeDecode)},
      {"ID_CODE_SOURCE", id(kIdCodeSource)},
      {"ID_CODE_CHECK", id(kIdCodeCheck)},
      {"ID_CODE_MIN_VARIANCE", id(kIdCodeMinimumVariance)},
  });
  RegisterStringTable(&ResourceStringField);
  InitResources(&InitTarneloXrc);
  // The 32-pixel image goes before the 16-pixel one; both are XPM arrays, so a swap would go
  // unnoticed by the compiler.
  RegisterIcon(IDR_MAINFRAME, icon_app_32_xpm, icon_app_16_xpm);
  RegisterIcon(IDR_TARNELTYPE, icon_doc_32_xpm, icon_doc_16_xpm);
  RegisterAccelerators(IDR_MAINFRAME, MainFrameShortcuts());
}

}  // namespace tarnelo
