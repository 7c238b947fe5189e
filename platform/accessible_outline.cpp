/*
 * Gives a window that draws itself a spoken form for screen readers, either as a chart with a name
 * and description or as a tree of item objects. The tree's accessible is of a type registered
 * here; ATK's calls land in its overridden class functions, which read the item list in
 * OutlineState. The outline owns one reference to each item and the items point back without one,
 * so ForgetItems must cut that pointer before it lets an item go. A refill sets name and
 * description, swaps the items and only then signals the change.
 */
#include "platform/accessible_outline.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>
#include <wx/window.h>

#include "platform/accessible_widget.h"

namespace tarnelo {
namespace {

// A scrolled window is only the frame, so its child is the widget to describe. Null comes back for
// a null window, a missing handle or an empty frame.
GtkWidget* DrawingOf(wxWindow* window) {
  auto* widget = window != nullptr ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

// One node of the outline: its name, level and place are set as it is made.
struct ItemAccessible {
  // Must stay first: GObject and AsItem both take the instance's address as that of its parent
  // part.
  AtkObject parent;
  AtkObject* outline;  // not held: the outline holds its items and forgets them first
  int index;
  int level;
};
struct ItemAccessibleClass {
  AtkObjectClass parent_class;
};

// Held through a pointer because GObject hands out zeroed memory and runs no C++ constructor.
struct OutlineState {
  // Owns one reference to each item; an item's place here equals its `index`.
  std::vector<AtkObject*> items;
};
struct OutlineAccessible {
  GtkContainerAccessible parent;
  OutlineState* state;
};
struct OutlineAccessibleClass {
  GtkContainerAccessibleClass parent_class;
};

gpointer g_item_parent = nullptr;
gpointer g_outline_parent = nullptr;

ItemAccessible* AsItem(AtkObject* object) {
  return reinterpret_cast<ItemAccessible*>(object);
}
OutlineState& StateOf(AtkObject* outline) {
  return *reinterpret_cast<OutlineAccessible*>(outline)->state;
}

// Lent, not referenced, as ATK expects of get_parent; null once the item is forgotten.
AtkObject* ItemParent(AtkObject* item) {
  return AsItem(item)->outline;
}
gint ItemIndex(AtkObject* item) {
  return AsItem(item)->outline != nullptr ? AsItem(item)->index : -1;
}
// The caller frees the set with g_free, so the attribute and both strings come from GLib's
// allocator.
AtkAttributeSet* ItemAttributes(AtkObject* item) {
  auto* level = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  level->name = g_strdup("level");
  level->value = g_strdup_printf("%d", AsItem(item)->level + 1);  // ARIA's levels start at 1
  return g_slist_prepend(nullptr, level);
}
AtkStateSet* ItemStates(AtkObject* item) {
  AtkStateSet* states = ATK_OBJECT_CLASS(g_item_parent)->ref_state_set(item);
  if (AsItem(item)->outline != nullptr) atk_state_set_add_state(states, ATK_STATE_VISIBLE);
  return states;
}

GType ItemAccessibleType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(ItemAccessibleClass);
    info.class_init = [](gpointer klass, gpointer) {
      g_item_parent = g_type_class_peek_parent(klass);
      AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
      atk->get_parent = ItemParent;
      atk->get_index_in_parent = ItemIndex;
      atk->get_attributes = ItemAttributes;
      atk->ref_state_set = ItemStates;
    };
    info.instance_size = sizeof(ItemAccessible);
    return g_type_register_static(ATK_TYPE_OBJECT, "TarneloOutlineItem", &info, GTypeFlags(0));
  }();
  return type;
}

// A reader may still hold an item after this, so the back pointer is cleared first: the item then
// reports no parent and index -1 instead of reaching a dead outline.
void ForgetItems(OutlineState& state) {
  for (AtkObject* item : state.items) {
    AsItem(item)->outline = nullptr;
    g_object_unref(item);
  }
  state.items.clear();
}

gint Children(AtkObject* outline) {
  if (gtk_accessible_get_widget(GTK_ACCESSIBLE(outline)) == nullptr) return 0;
  return static_cast<gint>(StateOf(outline).items.size());
}
// The caller gets a reference of its own. Once the widget has gone Children gives 0, so every
// index is refused.
AtkObject* RefChild(AtkObject* outline, gint index) {
  if (index < 0 || index >= Children(outline)) return nullptr;
  return ATK_OBJECT(g_object_ref(StateOf(outline).items[static_cast<std::size_t>(index)]));
}

void FinalizeOutline(GObject* object) {
  OutlineState* state = reinterpret_cast<OutlineAccessible*>(object)->state;
  ForgetItems(*state);
  delete state;
  G_OBJECT_CLASS(g_outline_parent)->finalize(object);
}

// The role is set after the parent's own set-up so that it has the last word.
void InitializeOutline(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(g_outline_parent)->initialize(accessible, data);
  accessible->role = ATK_ROLE_TREE;
}

GType OutlineAccessibleType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(OutlineAccessibleClass);
    info.class_init = [](gpointer klass, gpointer) {
      g_outline_parent = g_type_class_peek_parent(klass);
      G_OBJECT_CLASS(klass)->finalize = FinalizeOutline;
      AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
      atk->initialize = InitializeOutline;
      atk->get_n_children = Children;
      atk->ref_child = RefChild;
    };
    info.instance_size = sizeof(OutlineAccessible);
    info.instance_init = [](GTypeInstance* instance, gpointer) {
      reinterpret_cast<OutlineAccessible*>(instance)->state = new OutlineState;
    };
    return g_type_register_static(GTK_TYPE_CONTAINER_ACCESSIBLE, "TarneloOutlineAccessible", &info, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

void DescribeChartForReaders(wxWindow* chart, std::string_view utf8_name, std::string_view utf8_description) {
  GtkWidget* widget = DrawingOf(chart);
  if (widget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  atk_object_set_role(accessible, ATK_ROLE_CHART);
  atk_object_set_name(accessible, std::string(utf8_name).c_str());
  atk_object_set_description(accessible, std::string(utf8_description).c_str());
}

void GiveOutlineToReaders(wxWindow* canvas, std::string_view utf8_name, const std::vector<OutlineItem>& items) {
  GtkWidget* widget = DrawingOf(canvas);
  if (widget == nullptr) return;
  // The first time, the accessible is made of the outline's type.
  AtkObject* accessible = g_object_get_data(G_OBJECT(widget), "tarnelo-outline") != nullptr
                              ? gtk_widget_get_accessible(widget)
                              : MakeAccessibleAs(widget, OutlineAccessibleType());
  // Only a mark that the type was already given; no reference is taken and the stored pointer is
  // only tested for null.
  g_object_set_data(G_OBJECT(widget), "tarnelo-outline", accessible);
  atk_object_set_name(accessible, std::string(utf8_name).c_str());
  std::string description;
  for (const OutlineItem& item : items) {
    if (!description.empty()) description += '\n';
    // Two spaces a level, so level 2 is indented by four; a negative level counts as 0.
    description.append(static_cast<std::size_t>(std::max(0, item.level)) * 2, ' ');
    description += item.name;
  }
  atk_object_set_description(accessible, description.c_str());
  // StateOf casts unchecked, so an accessible of another type stops here with just its name and
  // description.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(accessible, OutlineAccessibleType())) return;
  OutlineState& state = StateOf(accessible);
  ForgetItems(state);
  std::vector<AtkObject*> parents;  // the last item of each level so far
  for (const OutlineItem& item : items) {
    AtkObject* object = ATK_OBJECT(g_object_new(ItemAccessibleType(), nullptr));
    ItemAccessible* made = AsItem(object);
    made->outline = accessible;
    made->index = static_cast<int>(state.items.size());
    // An item can be at most one level below the one before it. Levels 0, 2, 1 become 0, 1, 1, and
    // both later items are children of the first.
    made->level = std::clamp(item.level, 0, static_cast<int>(parents.size()));
    object->role = ATK_ROLE_TREE_ITEM;
    atk_object_set_name(object, item.name.c_str());
    // Drops entries at this level and deeper, leaving the parent last.
    parents.resize(static_cast<std::size_t>(made->level));
    // A node is the child of the last node a level up (the root, of the tree).
    atk_object_add_relationship(object, ATK_RELATION_NODE_CHILD_OF, parents.empty() ? accessible : parents.back());
    parents.push_back(object);
    // The reference from g_object_new passes to this list; `parents` only borrows.
    state.items.push_back(object);
  }
  // Comes last, so a reader that asks back at once finds the full new list.
  g_signal_emit_by_name(accessible, "visible-data-changed");
}

}  // namespace tarnelo
