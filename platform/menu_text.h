// Shortcut texts in menus that bind no key. A menu label "&Abrir...\tCtrl+A"
// would make GTK bind Ctrl+A; the keys are the frame's shortcut table's
// alone, so the text after the tab is only shown.
#pragma once

#include <wx/string.h>

class wxMenuBar;
class wxMenuItem;

namespace tarnelo {

void ShowShortcutTextsWithoutBinding(wxMenuBar* menu_bar);

// The shortcut text shown beside `item`, in GTK's spelling ("Ctrl+A"), or
// "" when none is shown.
wxString ShownShortcutText(wxMenuItem* item);

}  // namespace tarnelo
