#include "platform/accessible_widget.h"

#include <map>
#include <string>
#include <utility>

namespace tarnelo {
namespace {

// A subclass of `widget_type` that adds nothing but its accessible type.
GType WidgetTypeMaking(GType widget_type, GType accessible_type) {
  static std::map<std::pair<GType, GType>, GType> made;
  const auto key = std::make_pair(widget_type, accessible_type);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  GTypeQuery query;
  g_type_query(widget_type, &query);
  GTypeInfo info{};
  info.class_size = static_cast<guint16>(query.class_size);
  info.instance_size = static_cast<guint16>(query.instance_size);
  info.class_data = reinterpret_cast<gconstpointer>(accessible_type);
  info.class_init = [](gpointer klass, gpointer data) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), reinterpret_cast<GType>(data));
  };
  const std::string name = std::string("TarneloMaking") + g_type_name(accessible_type);
  const GType type = g_type_register_static(widget_type, name.c_str(), &info, GTypeFlags(0));
  g_type_class_ref(type);  // kept for the process, as wx's own classes are
  made.emplace(key, type);
  return type;
}

}  // namespace

AtkObject* MakeAccessibleAs(GtkWidget* widget, GType accessible_type) {
  // The widget stands as an instance of the subclass (which adds no data)
  // only while GTK makes its accessible, the first time one is asked for;
  // GTK keeps that one for the widget, which is wx's own type again for
  // everything else (its style, its place among its parent's children).
  auto* instance = reinterpret_cast<GTypeInstance*>(widget);
  GTypeClass* own = instance->g_class;
  instance->g_class = static_cast<GTypeClass*>(g_type_class_peek(WidgetTypeMaking(G_OBJECT_TYPE(widget), accessible_type)));
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  instance->g_class = own;
  return accessible;
}

}  // namespace tarnelo
