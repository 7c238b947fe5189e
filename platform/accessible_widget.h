// GTK makes a widget's accessible from the accessible type of the widget's
// class, and wx's widgets share one class. These make one widget's
// accessible of a type of ours.
#pragma once

#include <gtk/gtk.h>

namespace tarnelo {

// The accessible of `widget`, made as an `accessible_type` (a subclass of
// GtkContainerAccessible, as wx's widget is a container) when nothing has
// asked for it before; else the one GTK already keeps, of its usual type.
AtkObject* MakeAccessibleAs(GtkWidget* widget, GType accessible_type);

}  // namespace tarnelo
