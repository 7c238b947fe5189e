// What a screen reader finds in the form: each box's name and the static
// text that labels it, read from the toolkit's accessible tree.
#include <string>

#include <gtk/gtk.h>
#include <wx/button.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

class Accessibility : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // The accessible of the widget that takes the focus (a multi-line box's
  // text view or the encoded text's drawing, not their scrolled window).
  static AtkObject* FocusAccessibleOf(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return gtk_widget_get_accessible(widget);
  }

  static std::string NameOf(AtkObject* accessible) {
    const char* name = atk_object_get_name(accessible);
    return name != nullptr ? name : "";
  }

  // The names of the targets of `accessible`'s relation `type`.
  static std::vector<std::string> Related(AtkObject* accessible, AtkRelationType type) {
    std::vector<std::string> names;
    AtkRelationSet* set = atk_object_ref_relation_set(accessible);
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(set, type)) {
      GPtrArray* targets = atk_relation_get_target(relation);
      for (guint i = 0; i < targets->len; ++i) {
        auto* target = static_cast<AtkObject*>(g_ptr_array_index(targets, i));
        names.push_back(NameOf(target));
      }
    }
    g_object_unref(set);
    return names;
  }
};

TEST_F(Accessibility, EveryBoxHasItsNameAndTheStaticTextThatLabelsIt) {
  struct Case {
    int id;
    std::string name, label;
  };
  const Case cases[] = {
      {IDC_TEXT, "PASOS A SEGUIR",
       "PASOS A SEGUIR: Inserte aquí el texto que desee codificar, seleccione el orden de código deseado y "
       "luego pulse CODIFICAR."},
      {IDC_ORDER, "Orden del código (Por defecto binario)", "Orden del código (Por defecto binario)  ------>"},
      {IDC_ENCODED, "Texto codificado mediante algoritmo HUFFMANN", "Texto codificado mediante algoritmo HUFFMANN"},
      {IDC_CODE_TABLE, "Código óptimo para el texto aplicando Huffmann",
       "Código óptimo para el texto aplicando Huffmann"},
      {IDC_ENTROPY, "Valor de entropía", "Valor de entropía"},
      {IDC_AVG_LENGTH, "Longitud media del código", "Longitud media del código"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtkObject* box = FocusAccessibleOf(View().FindWindow(c.id));
    EXPECT_EQ(NameOf(box), c.name);
    const std::vector<std::string> labels = Related(box, ATK_RELATION_LABELLED_BY);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], c.label);
    // And back from the label to its box.
    AtkRelationSet* set = atk_object_ref_relation_set(box);
    AtkRelation* relation = atk_relation_set_get_relation_by_type(set, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(relation, nullptr);
    auto* label = static_cast<AtkObject*>(g_ptr_array_index(atk_relation_get_target(relation), 0));
    g_object_unref(set);
    EXPECT_EQ(Related(label, ATK_RELATION_LABEL_FOR), std::vector<std::string>{c.name});
  }
}

TEST_F(Accessibility, TheButtonIsCodificarWithItsMnemonic) {
  wxWindow* button = View().FindWindow(IDC_ENCODE);
  auto* widget = static_cast<GtkWidget*>(button->GetHandle());
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  EXPECT_EQ(NameOf(accessible), "Codificar");
  ASSERT_TRUE(ATK_IS_ACTION(accessible));
  const char* keys = atk_action_get_keybinding(ATK_ACTION(accessible), 0);
  ASSERT_NE(keys, nullptr);
  EXPECT_NE(std::string(keys).find("<Alt>c"), std::string::npos) << keys;
  // Alt+C presses it, from any box.
  SetBox(IDC_TEXT, "abracadabra");
  Focus(IDC_ORDER);
  PressKey('C', wxMOD_ALT);
  WaitUntil([this] { return BoxText(IDC_ENCODED) != ""; }, "the encoded text");
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 01 000 1 0010 1 0011 1 01 000 1");
}

}  // namespace
}  // namespace tarnelo::testing
