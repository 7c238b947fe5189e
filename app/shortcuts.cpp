/*
 * Builds the main frame's accelerator entries, turning each command number into its wxWidgets id
 * on the way.
 */
#include "app/shortcuts.h"

#include "platform/command_ids.h"
#include "res/string_table.h"

namespace tarnelo {

std::vector<wxAcceleratorEntry> MainFrameShortcuts() {
  const auto entry = [](int flags, int key, unsigned command) {
    return wxAcceleratorEntry(flags, key, WxIdOfCommand(command));
  };
  // Undo, cut, copy and paste each have two keys; both entries carry the same command, so a change
  // to one of these commands has to be made in both.
  return {
      entry(wxACCEL_CTRL, 'N', kIdFileNew),
      entry(wxACCEL_CTRL, 'O', kIdFileOpen),
      entry(wxACCEL_CTRL, 'S', kIdFileSave),
      entry(wxACCEL_CTRL, 'Z', kIdEditUndo),
      entry(wxACCEL_ALT, WXK_BACK, kIdEditUndo),
      entry(wxACCEL_CTRL, 'X', kIdEditCut),
      entry(wxACCEL_SHIFT, WXK_DELETE, kIdEditCut),
      entry(wxACCEL_CTRL, 'C', kIdEditCopy),
      entry(wxACCEL_CTRL, WXK_INSERT, kIdEditCopy),
      entry(wxACCEL_CTRL, 'V', kIdEditPaste),
      entry(wxACCEL_SHIFT, WXK_INSERT, kIdEditPaste),
      entry(wxACCEL_NORMAL, WXK_F6, kIdNextPane),
      entry(wxACCEL_SHIFT, WXK_F6, kIdPrevPane),
  };
}

}  // namespace tarnelo
