// The "Código" menu in the real window: decoding with the last code, a
// source given by probabilities in its grid, and the minimum-variance code
// for the run only.
#include <algorithm>
#include <cctype>
#include <string>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_fixture.h"
#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/resource.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

class CodeMenuTest : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  DecodeDialog* OpenDecode() {
    ChooseCommand(kIdCodeDecode);
    DecodeDialog* dialog = View().Code().OpenDecode();
    WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the decoding dialog shown");
    return dialog;
  }

  SourceDialog* OpenSource() {
    ChooseCommand(kIdCodeSource);
    SourceDialog* dialog = View().Code().OpenSource();
    WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the source dialog shown");
    return dialog;
  }

  void EncodeText(const std::string& text, const std::string& order = "2") {
    SetBox(IDC_TEXT, text);
    SetBox(IDC_ORDER, order);
    ClickEncode();
  }

  void ClickButtonOf(wxWindow* dialog, int id) { Click(dialog->FindWindow(id)); }
  static std::string Label(wxStaticText* text) { return ToUtf8(text->GetLabel()); }
};

TEST_F(CodeMenuTest, StandsBeforeAyudaWithItsThreeCommands) {
  wxMenuBar* bar = Frame().GetMenuBar();
  const int code = bar->FindMenu(Utf8("&Código"));
  ASSERT_NE(code, wxNOT_FOUND);
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(static_cast<std::size_t>(code) + 1)), "Ay&uda");
  const std::string before = ToUtf8(bar->GetMenuLabel(static_cast<std::size_t>(code) - 1));
  EXPECT_TRUE(before == "&Ver" || before == "&Editar") << before;
  wxMenu* menu = bar->GetMenu(static_cast<std::size_t>(code));
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(0)->GetItemLabel()), "&Decodificar...");
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(1)->GetItemLabel()), "Fuente por &probabilidades...");
  EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(3)->GetItemLabel()), "Código de mínima &varianza");
  EXPECT_TRUE(menu->FindItemByPosition(3)->IsCheckable());
}

TEST_F(CodeMenuTest, DecodesWithTheLastCodeAndSelectsTheBadWord) {
  DecodeDialog* dialog = OpenDecode();
  dialog->Input()->ChangeValue(Utf8(" 1 01"));
  dialog->Decode();
  EXPECT_NE(Label(dialog->Message()).find("pulse «Codificar»"), std::string::npos) << Label(dialog->Message());

  EncodeText("¿Qué tal?\r\nBien.");
  const std::string encoded = BoxText(IDC_ENCODED);
  dialog->Input()->ChangeValue(Utf8(encoded));
  ClickButtonOf(dialog, DecodeDialog::kIdDecode);
  EXPECT_EQ(ToUtf8(dialog->Output()->GetValue()), "¿Qué tal?\nBien.");

  // Abracadabra's code: 2 is no digit of it; 000 decodes, 00 alone does not.
  EncodeText("abracadabra");
  struct Case {
    const char* input;
    long from, to;
    const char* message;
  };
  const Case cases[] = {
      {" 1 01 2 1", 6, 7, "dígito «2» en el byte 6"},
      {" 1 00 1", 3, 5, "palabra incompleta «00» en el byte 3"},
      {" 1 01 x", 6, 7, "carácter no válido «x»"},
      {" 1 0011 001", 8, 11, "la última palabra, «001»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    dialog->Input()->ChangeValue(Utf8(c.input));
    ClickButtonOf(dialog, DecodeDialog::kIdDecode);
    EXPECT_NE(Label(dialog->Message()).find(c.message), std::string::npos) << Label(dialog->Message());
    long from = -1, to = -1;
    dialog->Input()->GetSelection(&from, &to);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(ToUtf8(dialog->Output()->GetValue()), "");
  }
}

TEST_F(CodeMenuTest, ASourceOfProbabilitiesFillsTheFormsCodeAndStatistics) {
  SetBox(IDC_TEXT, "el texto se queda");
  SourceDialog* dialog = OpenSource();
  // Two columns as a spreadsheet copies them, more rows than the grid has.
  dialog->PasteCells("a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1\nf\t0\ng\t0\n");
  EXPECT_EQ(dialog->Grid()->GetNumberRows(), 7);
  dialog->Grid()->DeleteRows(5, 2);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 1\n` b ` => 01\n` c ` => 000\n` d ` => 0010\n` e ` => 0011");
  EXPECT_EQ(BoxText(IDC_ENCODED), "");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "2.2");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "2.12193");
  EXPECT_EQ(BoxText(IDC_TEXT), "el texto se queda");
  ASSERT_NE(View().LastResult().Get(), nullptr);
  EXPECT_EQ(View().LastResult().Get()->SymbolCount(), 5);

  // Ternary, from the form's order box.
  SetBox(IDC_ORDER, "3");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 0\n` b ` => 2\n` c ` => 10\n` d ` => 11\n` e ` => 12");
}

// Two columns copied from a spreadsheet (tabs, CR LF) come through the real
// clipboard, by Ctrl+V in the grid and by "Pegar": rows are added for those
// the grid lacks, and "Codificar" gives the textbook codes.
TEST_F(CodeMenuTest, PastesASpreadsheetsColumnsFromTheClipboard) {
  SourceDialog* dialog = OpenSource();
  const auto copy = [](const std::string& cells) {
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(Utf8(cells))));
  };
  wxGrid* grid = dialog->Grid();
  const int rows_before = grid->GetNumberRows();
  copy("a\t0.25\r\nb\t0.25\r\nc\t0.125\r\nd\t0.125\r\ne\t0.0625\r\nf\t0.0625\r\ng\t0.0625\r\nh\t0.0625\r\n");
  ASSERT_LT(rows_before, 8) << "the paste must add rows";
  // A click in the grid gives it the keyboard, as for a user; the paste
  // goes from the cursor's row down.
  GiveKeyboard(*dialog);
  Click(grid->GetGridWindow());
  ASSERT_TRUE(WaitUntil(
      [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == grid || focus == grid->GetGridWindow();
      },
      "the grid focused"));
  grid->SetGridCursor(0, 0);
  PressKey('V', wxMOD_CONTROL);
  ASSERT_TRUE(WaitUntil([&] { return grid->GetNumberRows() == 8; }, "eight rows after Ctrl+V"));
  EXPECT_EQ(ToUtf8(grid->GetCellValue(7, 0)), "h");
  EXPECT_EQ(ToUtf8(grid->GetCellValue(7, 1)), "0.0625");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  // Probabilities that are powers of 1/2: each word as long as log2 1/p,
  // and the average length the entropy.
  EXPECT_EQ(BoxText(IDC_CODE_TABLE),
            "\n` a ` => 10\n` b ` => 11\n` c ` => 010\n` d ` => 011\n"
            "` e ` => 0010\n` f ` => 0011\n` g ` => 0000\n` h ` => 0001");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "2.75");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "2.75");

  // "Pegar" into an emptied grid of five rows, ternary.
  grid->ClearGrid();
  grid->DeleteRows(5, grid->GetNumberRows() - 5);
  grid->SetGridCursor(0, 0);
  copy("a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1");
  ClickButtonOf(dialog, SourceDialog::kIdPaste);
  ASSERT_TRUE(WaitUntil([&] { return ToUtf8(grid->GetCellValue(4, 1)) == "0.1"; }, "the fifth row pasted"));
  EXPECT_EQ(grid->GetNumberRows(), 5);
  SetBox(IDC_ORDER, "3");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 0\n` b ` => 2\n` c ` => 10\n` d ` => 11\n` e ` => 12");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "1.4");
}

TEST_F(CodeMenuTest, BadRowsAreRefusedWithTheRowNamed) {
  SourceDialog* dialog = OpenSource();
  struct Case {
    const char* cells;
    int row;
    const char* message;
  };
  const Case cases[] = {
      {"a\t0.5\nb\t0.5\na\t0.1\n", 3, "fila 3: símbolo repetido, ya en la fila 1"},
      {"a\t0.5\nb\tmedio\n", 2, "fila 2: peso no válido «medio»"},
      {"a\t0\nb\t0\n", 0, "todos los pesos son 0"},
      {"", 0, "la fuente no tiene símbolos"},
      {"a\t0.5\nb\t0.4\n", 0, "las probabilidades suman 9/10 (0.9), no 1"},
      {"a\t0.5\n\t0.5\n", 2, "fila 2: falta el símbolo"},
  };
  EncodeText("abracadabra");
  const std::string table = BoxText(IDC_CODE_TABLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    dialog->Grid()->ClearGrid();
    dialog->Grid()->SetGridCursor(0, 0);
    dialog->PasteCells(c.cells);
    ClickButtonOf(dialog, SourceDialog::kIdEncode);
    EXPECT_NE(Label(dialog->Message()).find(c.message), std::string::npos) << Label(dialog->Message());
    if (c.row > 0) {
      EXPECT_EQ(dialog->Grid()->GetGridCursorRow(), c.row - 1);
    }
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), table) << "a refused source changes nothing";
  }
}

// Probabilities rounded to 0.333 miss 1: refused, with the box that takes
// them over their sum named; Alt+N checks "Normalizar" from the grid, and
// the code is the one of 1/3 three times.
TEST_F(CodeMenuTest, NormalizarTakesRoundedProbabilitiesOverTheirSum) {
  EncodeText("abracadabra");
  const std::string table = BoxText(IDC_CODE_TABLE);
  SourceDialog* dialog = OpenSource();
  wxCheckBox* normalize = dialog->Normalize();
  ASSERT_NE(normalize, nullptr);
  EXPECT_FALSE(normalize->GetValue());
  EXPECT_EQ(ToUtf8(normalize->GetLabel()).rfind("&Normalizar", 0), 0u);
  // Its mnemonic is the dialog's only N, so Alt+N reaches it alone.
  std::string mnemonics;
  for (wxWindow* child : dialog->GetChildren()) {
    const std::string label = ToUtf8(child->GetLabel());
    if (const std::size_t at = label.find('&'); at != std::string::npos && at + 1 < label.size())
      mnemonics += static_cast<char>(std::toupper(static_cast<unsigned char>(label[at + 1])));
  }
  EXPECT_EQ(std::count(mnemonics.begin(), mnemonics.end(), 'N'), 1) << mnemonics;
  std::string sorted = mnemonics;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << mnemonics;

  dialog->Grid()->SetGridCursor(0, 0);
  dialog->PasteCells("a\t0.333\nb\t0.333\nc\t0.333\n");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_NE(Label(dialog->Message()).find("no 1; con «Normalizar» se toman relativos a su suma"), std::string::npos)
      << Label(dialog->Message());
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), table);

  GiveKeyboard(*dialog);
  Click(dialog->Grid()->GetGridWindow());
  PressKey('N', wxMOD_ALT);
  ASSERT_TRUE(WaitUntil([&] { return normalize->GetValue(); }, "Normalizar checked by Alt+N"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Label(dialog->Message()), "Código de 3 símbolos en el formulario.");
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 1\n` b ` => 00\n` c ` => 01");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "1.58496");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "1.66667");

  // Unchecked, the same rows are refused again; a source that sums to 1
  // is the same with the box or without it.
  normalize->SetValue(false);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_NE(Label(dialog->Message()).find("las probabilidades suman 999/1000"), std::string::npos);
  dialog->Grid()->ClearGrid();
  dialog->Grid()->SetGridCursor(0, 0);
  dialog->PasteCells("\xEF\xBB\xBF" "a\t0.5\nb\t0\nc\t0.5\n");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  const std::string plain = BoxText(IDC_CODE_TABLE);
  EXPECT_EQ(plain, "\n` a ` => 0\n` c ` => 10\n` b ` => 11");
  normalize->SetValue(true);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), plain);
}

TEST_F(CodeMenuTest, MinimumVarianceIsCheckedForTheRunOnly) {
  wxMenuBar* bar = Frame().GetMenuBar();
  const int item = WxIdOfCommand(kIdCodeMinimumVariance);
  Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(bar->IsChecked(item));
  EncodeText("aabbbccccddddd");
  EXPECT_NE(BoxText(IDC_CODE_TABLE).find("` d ` => 1\n"), std::string::npos);

  ChooseCommand(kIdCodeMinimumVariance);
  EXPECT_TRUE(View().Code().MinimumVariance());
  ClickEncode();
  EXPECT_NE(BoxText(IDC_CODE_TABLE).find("` d ` => 00\n"), std::string::npos) << BoxText(IDC_CODE_TABLE);

  Stop();
  ASSERT_TRUE(Start());
  EXPECT_FALSE(View().Code().MinimumVariance());
  wxMenuBar* again = Frame().GetMenuBar();
  Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(again->IsChecked(item));
  ChooseCommand(kIdCodeMinimumVariance);
  EXPECT_TRUE(View().Code().MinimumVariance());
}

}  // namespace
}  // namespace tarnelo::testing
