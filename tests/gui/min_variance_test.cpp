// "Código de mínima varianza" in the real window: it changes the next
// "Codificar" and no earlier code, it lasts only the run (an old profile
// that kept it does not turn it on), and the "Ver" windows say when the
// code they show was built with it.
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_fixture.h"
#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

// Probabilities 0.3, 0.3, 0.2, 0.1, 0.1: the space's node and a's change
// places, the lengths stay.
constexpr const char* kSpaced = "xxx  abccc";
constexpr const char* kSpacedUsual = "\n` x ` => 00\n` c ` => 01\n`   ` => 10\n` a ` => 110\n` b ` => 111";
constexpr const char* kSpacedEven = "\n` x ` => 00\n` c ` => 01\n`   ` => 11\n` a ` => 100\n` b ` => 101";

constexpr const char* kHeadingUsual = "Texto del formulario";
constexpr const char* kHeadingEven = "Texto del formulario, código de mínima varianza";

class MinimumVariance : public TarneloWindow {
 protected:
  std::string ProfileFile() { return m_dir + "/config/Local AppWizard-Generated Applications/tarnelo.ini"; }

  bool Checked() {
    Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return Frame().GetMenuBar()->IsChecked(WxIdOfCommand(kIdCodeMinimumVariance));
  }

  // The form comes to the front first: the windows beside it may cover its
  // button.
  void Encode(const std::string& text, const std::string& order = "2") {
    Frame().Raise();
    Settle();
    SetBox(IDC_TEXT, text);
    SetBox(IDC_ORDER, order);
    ClickEncode();
  }

  template <class Window>
  Window* OpenView(unsigned command) {
    Window* found = TarneloWindow::OpenView<Window>(command);
    if (found == nullptr) throw TestCannotGoOn("no window");
    return found;
  }

  std::vector<ResultWindow*> OpenAllViews() {
    return {OpenView<ReductionWindow>(kIdViewReduction), OpenView<TreeWindow>(kIdViewTree),
            OpenView<StatisticsWindow>(kIdViewStatistics), OpenView<OrdersWindow>(kIdViewOrders)};
  }

  static std::vector<std::string> Headings(const std::vector<ResultWindow*>& windows) {
    std::vector<std::string> headings;
    for (ResultWindow* w : windows) headings.push_back(ToUtf8(w->HeadingText()));
    return headings;
  }
};

TEST_F(MinimumVariance, TurningItOnChangesTheNextCodificarAndTurningItOffRestoresIt) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* text;
    const char* order;
    const char* usual;
    const char* even;
  };
  const Case cases[] = {
      {kSpaced, "2", kSpacedUsual, kSpacedEven},
      // 0.4, 0.2, 0.2, 0.1, 0.1: lengths 1, 2, 3, 4, 4 against 2, 2, 2, 3, 3.
      {"aaaabbccde", "2", "\n` a ` => 1\n` b ` => 01\n` c ` => 000\n` d ` => 0010\n` e ` => 0011",
       "\n` a ` => 00\n` b ` => 10\n` c ` => 11\n` d ` => 010\n` e ` => 011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_FALSE(View().Code().MinimumVariance());
    Encode(c.text, c.order);
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), c.usual);

    ChooseCommand(kIdCodeMinimumVariance);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), c.usual) << "the choice waits for the next «Codificar»";
    ClickEncode();
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), c.even);
    EXPECT_EQ(View().LastResult().Get()->merged_place, MergedNodePlace::kAboveEqual);

    ChooseCommand(kIdCodeMinimumVariance);
    EXPECT_FALSE(Checked());
    ClickEncode();
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), c.usual);
    EXPECT_EQ(View().LastResult().Get()->merged_place, MergedNodePlace::kBelowEqual);
  }
}

// The choice is not written to the profile, so the next start builds the
// usual code.
TEST_F(MinimumVariance, ARestartGivesTheUsualCode) {
  ASSERT_TRUE(Start());
  ChooseCommand(kIdCodeMinimumVariance);
  ASSERT_TRUE(View().Code().MinimumVariance());
  Encode(kSpaced);
  ASSERT_EQ(BoxText(IDC_CODE_TABLE), kSpacedEven);
  Stop();
  EXPECT_EQ(ReadFile(ProfileFile()).find("Varianza"), std::string::npos) << ReadFile(ProfileFile());

  ASSERT_TRUE(Start());
  EXPECT_FALSE(View().Code().MinimumVariance());
  EXPECT_FALSE(Checked());
  Encode(kSpaced);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), kSpacedUsual);
}

// An older version kept the choice in the profile; a profile that still
// has it set starts with the usual code all the same, and the item works.
TEST_F(MinimumVariance, AnOldProfilesChoiceDoesNotTurnItOn) {
  ASSERT_EQ(std::system(("mkdir -p '" + ProfileFile().substr(0, ProfileFile().rfind('/')) + "'").c_str()), 0);
  WriteFile(ProfileFile(), "[Codigo]\nMinimaVarianza=1\n");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(View().Code().MinimumVariance());
  EXPECT_FALSE(Checked());
  Encode(kSpaced);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), kSpacedUsual);
  ChooseCommand(kIdCodeMinimumVariance);
  ClickEncode();
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), kSpacedEven);
}

// Each window's heading follows the result it shows, not the menu: a
// choice made after "Codificar" shows at the next one.
TEST_F(MinimumVariance, TheViewsHeadingsSayWhenTheirCodeIsOfMinimumVariance) {
  ASSERT_TRUE(Start());
  std::vector<ResultWindow*> windows = OpenAllViews();
  using V = std::vector<std::string>;
  EXPECT_EQ(Headings(windows), V(4, "")) << "no heading without a result";

  Encode(kSpaced);
  EXPECT_EQ(Headings(windows), V(4, kHeadingUsual));
  ChooseCommand(kIdCodeMinimumVariance);
  EXPECT_EQ(Headings(windows), V(4, kHeadingUsual));
  Encode(kSpaced);
  EXPECT_EQ(Headings(windows), V(4, kHeadingEven));
  for (ResultWindow* w : windows) {
    EXPECT_NE(ToUtf8(w->HeadingText()).find("código de mínima varianza"), std::string::npos);
    w->Close();
  }
  Settle();

  // Windows opened on a result built with it say so from the start.
  windows = OpenAllViews();
  EXPECT_EQ(Headings(windows), V(4, kHeadingEven));

  // A source's code, with and without it.
  ChooseCommand(kIdCodeSource);
  SourceDialog* dialog = View().Code().OpenSource();
  ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the source dialog shown"));
  dialog->PasteCells("a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1\n");
  Click(dialog->FindWindow(SourceDialog::kIdEncode));
  EXPECT_EQ(ToUtf8(dialog->CodeTable()->GetValue()),
            "\n` a ` => 00\n` b ` => 10\n` c ` => 11\n` d ` => 010\n` e ` => 011");
  EXPECT_EQ(Headings(windows), V(4, "Fuente de 5 símbolos, código de mínima varianza"));
  ChooseCommand(kIdCodeMinimumVariance);
  Click(dialog->FindWindow(SourceDialog::kIdEncode));
  EXPECT_EQ(Headings(windows), V(4, "Fuente de 5 símbolos"));

  Encode(kSpaced);
  EXPECT_EQ(Headings(windows), V(4, kHeadingUsual));
}

}  // namespace
}  // namespace tarnelo::testing
