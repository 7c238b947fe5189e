/*
 * Takes the shortcut texts out of the menu labels and puts them straight on GTK's accelerator
 * labels, where they are drawn but bind nothing. ShowShortcutTextsWithoutBinding cuts a label at
 * its tab and passes the remainder through ParseShortcut. ShownShortcutText reads the key back
 * from the same widget, not from the wx label.
 */
#include "platform/menu_text.h"

#include <gtk/gtk.h>
#include <wx/menu.h>

#include "platform/wx_text.h"

namespace tarnelo {
namespace {

// Null when the item has no widget or its child is of another kind; both callers then do without
// the shortcut.
GtkAccelLabel* AccelLabelOf(wxMenuItem* item) {
  GtkWidget* widget = item->GetMenuItem();
  if (widget == nullptr || !GTK_IS_BIN(widget)) return nullptr;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  return child != nullptr && GTK_IS_ACCEL_LABEL(child) ? GTK_ACCEL_LABEL(child) : nullptr;
}

// "Ctrl+Shift+X" into GTK's key and modifiers.
bool ParseShortcut(const wxString& text, guint& key, GdkModifierType& mods) {
  wxString gtk_text;
  wxString rest = text;
  for (;;) {
    const int plus = rest.Find('+');
    if (plus == wxNOT_FOUND || plus == static_cast<int>(rest.length()) - 1) break;
    const wxString modifier = rest.Left(static_cast<size_t>(plus)).Lower();
    if (modifier == wxS("ctrl"))
      gtk_text += wxS("<Control>");
    else if (modifier == wxS("shift"))
      gtk_text += wxS("<Shift>");
    else if (modifier == wxS("alt"))
      gtk_text += wxS("<Alt>");
    else
      return false;
    rest = rest.Mid(static_cast<size_t>(plus) + 1);
  }
  // Only a single character is lowered: "Ctrl+Shift+X" becomes "<Control><Shift>x", while a name
  // such as "F5" keeps its case, which GTK's key names depend on.
  wxString key_name = rest.length() == 1 ? rest.Lower() : rest;
  gtk_text += key_name;
  gtk_accelerator_parse(ToUtf8(gtk_text).c_str(), &key, &mods);
  // GTK reports a text it can't parse as key 0.
  return key != 0;
}

}  // namespace

void ShowShortcutTextsWithoutBinding(wxMenuBar* menu_bar) {
  for (size_t m = 0; m < menu_bar->GetMenuCount(); ++m) {
    for (wxMenuItem* item : menu_bar->GetMenu(m)->GetMenuItems()) {
      const wxString label = item->GetItemLabel();
      const int tab = label.Find('\t');
      if (tab == wxNOT_FOUND) continue;
      const wxString shortcut = label.Mid(static_cast<size_t>(tab) + 1);
      // Dropping the text from the label also drops GTK's binding of it.
      item->SetItemLabel(label.Left(static_cast<size_t>(tab)));
      guint key = 0;
      GdkModifierType mods = GdkModifierType(0);
      GtkAccelLabel* accel_label = AccelLabelOf(item);
      if (accel_label != nullptr && ParseShortcut(shortcut, key, mods))
        gtk_accel_label_set_accel(accel_label, key, mods);
    }
  }
}

wxString ShownShortcutText(wxMenuItem* item) {
  GtkAccelLabel* accel_label = AccelLabelOf(item);
  if (accel_label == nullptr) return wxString();
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  gtk_accel_label_get_accel(accel_label, &key, &mods);
  if (key == 0) return wxString();
  gchar* text = gtk_accelerator_get_label(key, mods);
  wxString result = wxString::FromUTF8(text);
  // GTK hands over a newly allocated string, freed here once copied.
  g_free(text);
  return result;
}

}  // namespace tarnelo
