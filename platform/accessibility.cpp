#include "platform/accessibility.h"

#include <string>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace tarnelo {
namespace {

// The widget that takes the focus: a multi-line box's text view sits inside
// a scrolled window, which is what the toolkit hands out.
GtkWidget* FocusWidgetOf(wxWindow* window) {
  auto* widget = static_cast<GtkWidget*>(window->GetHandle());
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (child != nullptr) return child;
  }
  return widget;
}

}  // namespace

void LabelForReaders(wxWindow* box, wxWindow* label, std::string_view utf8_name) {
  if (box == nullptr) return;
  GtkWidget* widget = FocusWidgetOf(box);
  if (widget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  const std::string name(utf8_name);
  atk_object_set_name(accessible, name.c_str());
  if (label == nullptr) return;
  if (auto* label_widget = static_cast<GtkWidget*>(label->GetHandle())) {
    AtkObject* label_accessible = gtk_widget_get_accessible(label_widget);
    atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, label_accessible);
    atk_object_add_relationship(label_accessible, ATK_RELATION_LABEL_FOR, accessible);
  }
}

}  // namespace tarnelo
