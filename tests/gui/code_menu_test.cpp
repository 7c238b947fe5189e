// The "Código" menu in the real window: decoding with the last code, a
// source given by probabilities in its grid, a code typed by hand checked,
// and the minimum-variance code for the run only.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/long_text.h"
#include "app/text_limit.h"
#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "command/encode_request.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/long_text_view.h"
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

  CheckDialog* OpenCheck() {
    ChooseCommand(kIdCodeCheck);
    CheckDialog* dialog = View().Code().OpenCheck();
    WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the check dialog shown");
    return dialog;
  }

  SourceDialog* OpenSource() {
    ChooseCommand(kIdCodeSource);
    SourceDialog* dialog = View().Code().OpenSource();
    WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the source dialog shown");
    GiveKeyboard(*dialog);
    return dialog;
  }

  void EncodeText(const std::string& text, const std::string& order = "2") {
    SetBox(IDC_TEXT, text);
    SetBox(IDC_ORDER, order);
    ClickEncode();
  }

  void ClickButtonOf(wxWindow* dialog, int id) { Click(dialog->FindWindow(id)); }
  static std::string Label(wxStaticText* text) { return ToUtf8(text->GetLabel()); }
  static std::string Value(wxTextCtrl* box) { return ToUtf8(box->GetValue()); }

  // The six things the form shows of its text, and whether its document
  // has changed.
  struct FormState {
    std::string text, order, table, encoded, entropy, length;
    bool modified;
    friend bool operator==(const FormState&, const FormState&) = default;
  };
  FormState Form() {
    return {BoxText(IDC_TEXT),    BoxText(IDC_ORDER),   BoxText(IDC_CODE_TABLE),
            BoxText(IDC_ENCODED), BoxText(IDC_ENTROPY), BoxText(IDC_AVG_LENGTH),
            View().GetDocument()->IsModified()};
  }

  // The grid's cells, row by row, as "symbol|weight" lines.
  static std::string Cells(SourceDialog* dialog) {
    std::string cells;
    for (int r = 0; r < dialog->Grid()->GetNumberRows(); ++r)
      cells += ToUtf8(dialog->Grid()->GetCellValue(r, 0)) + "|" + ToUtf8(dialog->Grid()->GetCellValue(r, 1)) + "\n";
    return cells;
  }
  static void SetCells(SourceDialog* dialog, const std::string& cells) {
    dialog->Grid()->ClearGrid();
    dialog->Grid()->SetGridCursor(0, 0);
    dialog->PasteCells(cells);
  }
  static int Rows(const std::string& table) {
    int rows = 0;
    for (std::size_t at = 0; (at = table.find(" => ", at)) != std::string::npos; ++at) ++rows;
    return rows;
  }

  // Waits for the keyboard to be in the grid, as after a user's click.
  void FocusGrid(SourceDialog* dialog) {
    if (!dialog->IsActive()) GiveKeyboard(*dialog);
    Click(dialog->Grid()->GetGridWindow());
    WaitUntil(
        [&] {
          wxWindow* focus = wxWindow::FindFocus();
          return focus == dialog->Grid() || focus == dialog->Grid()->GetGridWindow();
        },
        "the grid focused");
  }
};

TEST_F(CodeMenuTest, StandsBeforeAyudaWithItsFourCommands) {
  wxMenuBar* bar = Frame().GetMenuBar();
  const int code = bar->FindMenu(Utf8("Có&digo"));
  ASSERT_NE(code, wxNOT_FOUND);
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(static_cast<std::size_t>(code) + 1)), "Ay&uda");
  const std::string before = ToUtf8(bar->GetMenuLabel(static_cast<std::size_t>(code) - 1));
  EXPECT_TRUE(before == "&Ver" || before == "&Editar") << before;
  wxMenu* menu = bar->GetMenu(static_cast<std::size_t>(code));
  ASSERT_EQ(menu->GetMenuItemCount(), 5u);
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(0)->GetItemLabel()), "&Decodificar...");
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(1)->GetItemLabel()), "Fuente por &probabilidades...");
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(2)->GetItemLabel()), "&Comprobar un código...");
  EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), WxIdOfCommand(kIdCodeCheck));
  EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
  EXPECT_EQ(ToUtf8(menu->FindItemByPosition(4)->GetItemLabel()), "Código de mínima &varianza");
  EXPECT_TRUE(menu->FindItemByPosition(4)->IsCheckable());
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
  EXPECT_EQ(dialog->Output()->GetText(), "¿Qué tal?\nBien.");

  // Abracadabra's code: 2 is no digit of it; 000 decodes, 00 alone does not.
  EncodeText("abracadabra");
  struct Case {
    const char* input;
    long from, to;
    const char* message;
  };
  const Case cases[] = {
      {" 1 01 2 1", 6, 7, "dígito «2» en el carácter 7"},
      {" 1 00 1", 3, 5, "palabra incompleta «00» en el carácter 4"},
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
    EXPECT_EQ(dialog->Output()->GetText(), "");
  }
}

// The box takes the form's limit: an insertion past it is refused whole,
// the box keeping what it held, and said why; at the limit the text goes in,
// and a text that long decodes on its own thread (here finding its first
// line break). Lines, as the box lays them out quickly.
TEST_F(CodeMenuTest, DecodeBoxKeepsToTheFormsLimit) {
  EncodeText("abracadabra");
  DecodeDialog* dialog = OpenDecode();
  const std::string at_limit = RepeatedLines(kMaxWindowText, '1');  // a's word
  dialog->Input()->ChangeValue(Utf8("1"));
  dialog->Input()->SetInsertionPointEnd();
  dialog->Input()->WriteText(Utf8(at_limit));  // as a paste puts it in
  EXPECT_EQ(Label(dialog->Message()),
            "No se ha añadido al cuadro: el texto codificado tendría 8 000 001 caracteres y la ventana decodifica "
            "textos de hasta 8 000 000. Para textos más grandes use tarnelo-cli.");
  EXPECT_EQ(ToUtf8(dialog->Input()->GetValue()), "1");
  dialog->Input()->ChangeValue(Utf8(at_limit));
  EXPECT_EQ(dialog->Input()->GetLastPosition(), static_cast<long>(kMaxWindowText));
  dialog->Input()->SetInsertionPointEnd();
  dialog->Input()->WriteText(Utf8("1"));  // as typed: one more is refused too
  EXPECT_EQ(dialog->Input()->GetLastPosition(), static_cast<long>(kMaxWindowText));
  ClickButtonOf(dialog, DecodeDialog::kIdDecode);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->Running(); }, "the decoding ends"));
  EXPECT_EQ(Label(dialog->Message()).rfind("salto de línea en el carácter 71 en medio", 0), 0u)
      << Label(dialog->Message());
}

// A long text: "Decodificar" returns at once with the run going on, the
// buttons saying so; the text shows when it ends; "Cancelar" gives it up,
// showing nothing, and closing the dialog does too.
TEST_F(CodeMenuTest, ALongTextDecodesInTheBackgroundAndCancels) {
  EncodeText("abracadabra");
  const std::string encoded = BoxText(IDC_ENCODED);  // " 1 01 ..."
  std::string text;
  std::string long_encoded;
  while (long_encoded.size() <= DecodeDialog::kBackgroundFrom) {
    long_encoded += encoded.substr(1);
    text += "abracadabra";
  }
  DecodeDialog* dialog = OpenDecode();
  dialog->Input()->ChangeValue(Utf8(long_encoded));
  ClickButtonOf(dialog, DecodeDialog::kIdDecode);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->Running(); }, "the decoding ends"));
  EXPECT_EQ(Label(dialog->Message()), "Decodificado: " + std::to_string(text.size()) + " caracteres.");
  EXPECT_EQ(dialog->Output()->GetText(), text);
  EXPECT_FALSE(dialog->StopButton()->IsEnabled());

  for (const bool by_closing : {false, true}) {
    SCOPED_TRACE(by_closing ? "closed" : "Cancelar");
    dialog->Decode();
    ASSERT_TRUE(dialog->Running());
    EXPECT_TRUE(dialog->StopButton()->IsEnabled());
    EXPECT_FALSE(dialog->Input()->IsEditable());
    EXPECT_EQ(Label(dialog->Message()), "Decodificando…");
    if (by_closing) {
      dialog->Close();
    } else {
      dialog->Stop();
    }
    ASSERT_TRUE(WaitUntil([&] { return !dialog->Running(); }, "the decoding stops"));
    // A run that ended before the stop was seen shows its text: both are right.
    const std::string said = Label(dialog->Message());
    if (said == "Decodificación cancelada.") {
      EXPECT_EQ(dialog->Output()->GetText(), "");
    } else {
      EXPECT_EQ(dialog->Output()->GetText(), text) << said;
    }
    EXPECT_TRUE(dialog->Input()->IsEditable());
    dialog = OpenDecode();
  }
}

// The source's code goes to the dialog and the "Ver" windows; the form keeps
// the code of its own text, and its document is not changed.
TEST_F(CodeMenuTest, ASourcesCodeShowsInTheDialogAndLeavesTheForm) {
  EncodeText("el texto se queda");
  View().GetDocument()->SetModifiedFlag(false);
  const FormState form = Form();
  ASSERT_NE(form.table, "");
  ASSERT_NE(form.encoded, "");
  SourceDialog* dialog = OpenSource();
  // Two columns as a spreadsheet copies them, more rows than the grid has.
  dialog->PasteCells("a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1\nf\t0\ng\t0\n");
  EXPECT_EQ(dialog->Grid()->GetNumberRows(), 7);
  dialog->Grid()->DeleteRows(5, 2);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 1\n` b ` => 01\n` c ` => 000\n` d ` => 0010\n` e ` => 0011");
  EXPECT_EQ(Value(dialog->AverageLength()), "2.2");
  EXPECT_EQ(Value(dialog->Entropy()), "2.12193");
  EXPECT_EQ(Label(dialog->Message()), "Código de 5 símbolos, de orden 2.");
  EXPECT_EQ(Form(), form) << "the form shows its text's code";
  ASSERT_NE(View().LastResult().Get(), nullptr);
  EXPECT_TRUE(View().LastResult().Get()->from_source);
  EXPECT_EQ(View().LastResult().Get()->SymbolCount(), 5);

  // Ternary, from the dialog's own order.
  dialog->Order()->ChangeValue(Utf8("3"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 0\n` b ` => 2\n` c ` => 10\n` d ` => 11\n` e ` => 12");
  EXPECT_EQ(Value(dialog->AverageLength()), "1.4");
  EXPECT_EQ(Form(), form);
  // Saved, the document is the form's text and its code.
  const std::string path = TempPath("texto.txt");
  ExpectAnswer({wxID_OK, path});
  ChooseCommand(kIdFileSaveAs);
  EXPECT_EQ(ReadFile(path), "el texto se queda");
}

// The figures and the table are read-only boxes a screen reader names.
TEST_F(CodeMenuTest, TheSourcesCodeIsInReadOnlyBoxesWithNames) {
  SourceDialog* dialog = OpenSource();
  const struct {
    wxTextCtrl* box;
    const char* name;
  } cases[] = {
      {dialog->CodeTable(), "Código de la fuente"},
      {dialog->Entropy(), "Entropía de la fuente"},
      {dialog->AverageLength(), "Longitud media del código"},
      {dialog->Order(), "Orden del código"},
      {dialog->Extension(), "Extensión"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* widget = static_cast<GtkWidget*>(c.box->GetHandle());
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    EXPECT_EQ(std::string(name != nullptr ? name : ""), c.name);
  }
  for (wxTextCtrl* box : {dialog->CodeTable(), dialog->Entropy(), dialog->AverageLength()})
    EXPECT_FALSE(box->IsEditable());
  EXPECT_TRUE(dialog->Order()->IsEditable());
}

// The order starts as the form's when the dialog first opens and is the
// dialog's own from then on; one outside 2 to 10 is refused with the
// focus on it, and nothing is encoded.
TEST_F(CodeMenuTest, TheOrderIsTheDialogsOwnAndABadOneIsRefused) {
  SetBox(IDC_ORDER, "3");
  SourceDialog* dialog = OpenSource();
  EXPECT_EQ(Value(dialog->Order()), "3");
  SetCells(dialog, "a\t1\nb\t1\nc\t1\nd\t1\n");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 1\n` b ` => 2\n` c ` => 00\n` d ` => 01");
  const auto shown = View().LastResult().Get();
  const std::string table = Value(dialog->CodeTable());

  dialog->Close();
  SetBox(IDC_ORDER, "2");
  EncodeText("abc", "2");
  const auto texts = View().LastResult().Get();
  dialog = OpenSource();
  EXPECT_EQ(Value(dialog->Order()), "3") << "reopened, the dialog keeps its own";
  EXPECT_EQ(Value(dialog->CodeTable()), table);

  for (const char* bad : {"11", "1", "abc", ""}) {
    SCOPED_TRACE(bad);
    FocusGrid(dialog);
    dialog->Order()->ChangeValue(Utf8(bad));
    ClickButtonOf(dialog, SourceDialog::kIdEncode);
    EXPECT_EQ(Label(dialog->Message()), "el orden del código debe ser un número entero de 2 a 10");
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == dialog->Order(); }, "the order focused"));
    EXPECT_EQ(View().LastResult().Get(), texts) << "nothing encoded";
    EXPECT_EQ(Value(dialog->CodeTable()), table);
  }
  EXPECT_NE(shown, texts);
}

// The K-th extension codes blocks of K symbols: {3/4, 1/4} twice over is
// four blocks of 9/16, 3/16, 3/16 and 1/16.
TEST_F(CodeMenuTest, AnExtensionCodesBlocksOfKSymbols) {
  EncodeText("abracadabra");
  const FormState form = Form();
  SourceDialog* dialog = OpenSource();
  EXPECT_EQ(Value(dialog->Extension()), "1");
  SetCells(dialog, "a\t3/4\nb\t1/4\n");
  dialog->Extension()->ChangeValue(Utf8("2"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Rows(Value(dialog->CodeTable())), 4) << Value(dialog->CodeTable());
  EXPECT_EQ(Value(dialog->Entropy()), "1.62256");
  EXPECT_EQ(Value(dialog->AverageLength()), "1.6875");
  EXPECT_EQ(Label(dialog->Message()), "Código de 4 bloques de 2 de 2 símbolos, de orden 2.");
  EXPECT_EQ(Form(), form);
  const auto result = View().LastResult().Get();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->SymbolCount(), 4);

  // The refusals are ExtendSource's, with the focus on the field.
  struct Case {
    const char* cells;
    const char* k;
    const char* message;
  };
  const Case cases[] = {
      {"a\t3/4\nb\t1/4\n", "9", "la extensión debe ir de 1 a 8, no 9"},
      {"a\t3/4\nb\t1/4\n", "0", "la extensión debe ir de 1 a 8, no 0"},
      {"a\t3/4\nb\t1/4\n", "dos", "la extensión debe ser un número entero de 1 a 8"},
      {"a\t1\nb\t1\nc\t1\nd\t1\ne\t1\nf\t1\ng\t1\nh\t1\ni\t1\nj\t1\nk\t1\nl\t1\nm\t1\nn\t1\no\t1\np\t1\n",
       "2", "la extensión 2 de 16 símbolos tendría más de 255 bloques; la mayor que cabe es 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    SetCells(dialog, c.cells);
    dialog->Extension()->ChangeValue(Utf8(c.k));
    ClickButtonOf(dialog, SourceDialog::kIdEncode);
    EXPECT_EQ(Label(dialog->Message()), c.message);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == dialog->Extension(); }, "the extension focused"));
    EXPECT_EQ(View().LastResult().Get(), result);
  }

  // Decoded with it, the words give back blocks of the source's symbols.
  DecodeDialog* decode = OpenDecode();
  decode->Input()->ChangeValue(Utf8(" " + result->code_words[0] + " " + result->code_words[3]));
  ClickButtonOf(decode, DecodeDialog::kIdDecode);
  EXPECT_EQ(decode->Output()->GetText(), "aabb");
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
  if (!dialog->IsActive()) GiveKeyboard(*dialog);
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
  EXPECT_EQ(Value(dialog->CodeTable()),
            "\n` a ` => 10\n` b ` => 11\n` c ` => 010\n` d ` => 011\n"
            "` e ` => 0010\n` f ` => 0011\n` g ` => 0000\n` h ` => 0001");
  EXPECT_EQ(Value(dialog->Entropy()), "2.75");
  EXPECT_EQ(Value(dialog->AverageLength()), "2.75");

  // "Pegar" into an emptied grid of five rows, ternary.
  grid->ClearGrid();
  grid->DeleteRows(5, grid->GetNumberRows() - 5);
  grid->SetGridCursor(0, 0);
  // The empty grid's refusal goes once the paste has changed the rows.
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  ASSERT_NE(Label(dialog->Message()), "");
  copy("a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1");
  ClickButtonOf(dialog, SourceDialog::kIdPaste);
  ASSERT_TRUE(WaitUntil([&] { return ToUtf8(grid->GetCellValue(4, 1)) == "0.1"; }, "the fifth row pasted"));
  EXPECT_EQ(Label(dialog->Message()), "");
  EXPECT_EQ(grid->GetNumberRows(), 5);
  dialog->Order()->ChangeValue(Utf8("3"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 0\n` b ` => 2\n` c ` => 10\n` d ` => 11\n` e ` => 12");
  EXPECT_EQ(Value(dialog->AverageLength()), "1.4");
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
  const FormState form = Form();
  SetCells(dialog, "x\t1\ny\t1\n");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  const std::string table = Value(dialog->CodeTable());
  const auto last = View().LastResult().Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    SetCells(dialog, c.cells);
    ClickButtonOf(dialog, SourceDialog::kIdEncode);
    EXPECT_NE(Label(dialog->Message()).find(c.message), std::string::npos) << Label(dialog->Message());
    if (c.row > 0) {
      EXPECT_EQ(dialog->Grid()->GetGridCursorRow(), c.row - 1);
    }
    EXPECT_EQ(Value(dialog->CodeTable()), table) << "a refused source changes nothing";
    EXPECT_EQ(View().LastResult().Get(), last);
    EXPECT_EQ(Form(), form);
  }
}

// Probabilities rounded to 0.333 miss 1: refused, with the box that takes
// them over their sum named; Alt+N checks "Normalizar" from the grid, and
// the code is the one of 1/3 three times.
TEST_F(CodeMenuTest, NormalizarTakesRoundedProbabilitiesOverTheirSum) {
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
  EXPECT_EQ(Value(dialog->CodeTable()), "");

  if (!dialog->IsActive()) GiveKeyboard(*dialog);
  Click(dialog->Grid()->GetGridWindow());
  PressKey('N', wxMOD_ALT);
  ASSERT_TRUE(WaitUntil([&] { return normalize->GetValue(); }, "Normalizar checked by Alt+N"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Label(dialog->Message()), "Código de 3 símbolos, de orden 2.");
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 1\n` b ` => 00\n` c ` => 01");
  EXPECT_EQ(Value(dialog->Entropy()), "1.58496");
  EXPECT_EQ(Value(dialog->AverageLength()), "1.66667");

  // Unchecked, the same rows are refused again; a source that sums to 1
  // is the same with the box or without it.
  normalize->SetValue(false);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_NE(Label(dialog->Message()).find("las probabilidades suman 999/1000"), std::string::npos);
  dialog->Grid()->ClearGrid();
  dialog->Grid()->SetGridCursor(0, 0);
  dialog->PasteCells("\xEF\xBB\xBF" "a\t0.5\nb\t0\nc\t0.5\n");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  const std::string plain = Value(dialog->CodeTable());
  EXPECT_EQ(plain, "\n` a ` => 0\n` c ` => 10\n` b ` => 11");
  normalize->SetValue(true);
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), plain);
}

// Words typed into the grid beside the last result's symbols, checked: the
// verdict names the fault, and a screen reader finds it in the box under
// its label. The next "Codificar" brings its symbols and order, each
// symbol keeping its word.
TEST_F(CodeMenuTest, ACodeTypedByHandIsCheckedAgainstTheLastResult) {
  CheckDialog* dialog = OpenCheck();
  wxGrid* grid = dialog->Grid();
  const auto verdict = [&] { return ToUtf8(dialog->Verdict()->GetValue()); };
  EXPECT_NE(Label(dialog->Intro()).find("pulse «Codificar»"), std::string::npos) << Label(dialog->Intro());
  EXPECT_EQ(grid->GetNumberRows(), 0);
  ClickButtonOf(dialog, CheckDialog::kIdCheck);
  EXPECT_NE(verdict().find("pulse «Codificar»"), std::string::npos) << verdict();

  EncodeText("abracadabra");
  ASSERT_EQ(grid->GetNumberRows(), 5);
  std::string symbols;
  for (int r = 0; r < 5; ++r) {
    symbols += ToUtf8(grid->GetCellValue(r, 0));
    EXPECT_EQ(ToUtf8(grid->GetCellValue(r, 1)), "");
    EXPECT_TRUE(grid->IsReadOnly(r, 0));
  }
  EXPECT_EQ(symbols, "abrcd");
  EXPECT_NE(Label(dialog->Intro()).find("orden 2 (dígitos del 0 al 1)"), std::string::npos) << Label(dialog->Intro());
  EXPECT_EQ(verdict(), "");

  // Typed as a user types them, back in the dialog from the menu: each
  // word, then Return to the next row.
  EXPECT_EQ(OpenCheck(), dialog);
  GiveKeyboard(*dialog);
  Click(grid->GetGridWindow());
  ASSERT_TRUE(WaitUntil(
      [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == grid || focus == grid->GetGridWindow();
      },
      "the grid focused"));
  grid->SetGridCursor(0, 1);
  for (const char* word : {"0", "01", "10", "110", "111"}) {
    TypeText(word);
    PressKey(WXK_RETURN);
  }
  ASSERT_TRUE(WaitUntil([&] { return ToUtf8(grid->GetCellValue(4, 1)) == "111"; }, "the fifth word typed"));
  // And Alt+C, the button's mnemonic, from the grid.
  PressKey('C', wxMOD_ALT);
  ASSERT_TRUE(WaitUntil([&] { return !verdict().empty(); }, "the verdict after Alt+C"));
  EXPECT_EQ(verdict(),
            "Código prefijo de orden 2: no: «01», la palabra de «b», empieza por «0», la palabra de «a».\n"
            "Completo: no: la suma de Kraft es 5/4, mayor que 1: ningún código prefijo tiene esas longitudes.\n"
            "Óptimo: no: no es un código prefijo; su longitud media es 19/11, y la del código de Huffman, 23/11.");

  // Lengths 1 3 3 3 3, not Huffman's 1 2 3 4 4: as short, so optimal.
  grid->SetCellValue(1, 1, Utf8("100"));
  grid->SetCellValue(2, 1, Utf8(" 101 "));
  ClickButtonOf(dialog, CheckDialog::kIdCheck);
  const std::string optimal =
      "Código prefijo de orden 2: sí.\n"
      "Completo: sí: la suma de Kraft es 1.\n"
      "Óptimo: sí: su longitud media, 23/11, es la del código de Huffman.";
  EXPECT_EQ(verdict(), optimal);

  // What a screen reader finds: the box named and labelled, and the
  // verdict as its text.
  auto* widget = static_cast<GtkWidget*>(dialog->Verdict()->GetHandle());
  if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  EXPECT_EQ(std::string(atk_object_get_name(accessible)), "Veredicto");
  AtkRelationSet* relations = atk_object_ref_relation_set(accessible);
  AtkRelation* labelled = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
  ASSERT_NE(labelled, nullptr);
  auto* label = static_cast<AtkObject*>(g_ptr_array_index(atk_relation_get_target(labelled), 0));
  EXPECT_EQ(std::string(atk_object_get_name(label)), "Veredicto:");
  g_object_unref(relations);
  ASSERT_TRUE(ATK_IS_TEXT(accessible));
  gchar* read = atk_text_get_text(ATK_TEXT(accessible), 0, -1);
  EXPECT_EQ(std::string(read), optimal);
  g_free(read);
  const AtkStateSet* states = atk_object_ref_state_set(accessible);
  EXPECT_FALSE(atk_state_set_contains_state(const_cast<AtkStateSet*>(states), ATK_STATE_EDITABLE));
  g_object_unref(const_cast<AtkStateSet*>(states));

  // Ternary: the same words, now of a code of order 3 that leaves digits unused.
  EncodeText("abracadabra", "3");
  EXPECT_EQ(verdict(), "");
  EXPECT_NE(Label(dialog->Intro()).find("orden 3 (dígitos del 0 al 2)"), std::string::npos);
  EXPECT_EQ(ToUtf8(grid->GetCellValue(1, 1)), "100");
  ClickButtonOf(dialog, CheckDialog::kIdCheck);
  EXPECT_EQ(verdict(),
            "Código prefijo de orden 3: sí.\n"
            "Completo: no: la suma de Kraft es 13/27, menor que 1.\n"
            "Óptimo: no: su longitud media es 23/11, y la del código de Huffman, 15/11.");

  // An empty word is a symbol without one.
  grid->SetCellValue(4, 1, wxString());
  ClickButtonOf(dialog, CheckDialog::kIdCheck);
  EXPECT_NE(verdict().find("«d», del texto, no tiene palabra"), std::string::npos) << verdict();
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

// "Guardar fuente..." writes the rows as typed, in tarnelo-cli --source's
// form, and "Abrir fuente..." reads them back as written.
TEST_F(CodeMenuTest, ASourceSavedAndOpenedKeepsItsRowsAsTyped) {
  SourceDialog* dialog = OpenSource();
  SetCells(dialog, "a\t1/3\n\\n\t 1/3 \n\n\\x41\t0.3333333333\n");
  dialog->Normalize()->SetValue(true);
  const std::string path = TempPath("fuente.txt");
  ExpectAnswer({wxID_OK, path});
  ClickButtonOf(dialog, SourceDialog::kIdSave);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen().back().kind, "file");
  EXPECT_EQ(ReadFile(path), "a 1/3\n\\n 1/3\n\\x41 0.3333333333\n");
  EXPECT_NE(Label(dialog->Message()).find("Fuente guardada en"), std::string::npos) << Label(dialog->Message());

  SetCells(dialog, "z\t1\n");
  ExpectAnswer({wxID_OK, path});
  ClickButtonOf(dialog, SourceDialog::kIdOpen);
  EXPECT_EQ(Cells(dialog), "a|1/3\n\\n|1/3\n\\x41|0.3333333333\n");
  EXPECT_EQ(Label(dialog->Message()), "Fuente leída de «" + path + "»: 3 filas.");
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Rows(Value(dialog->CodeTable())), 3);

  // Saved again unchanged, the file is the same.
  const std::string again = TempPath("otra.txt");
  ExpectAnswer({wxID_OK, again});
  ClickButtonOf(dialog, SourceDialog::kIdSave);
  EXPECT_EQ(ReadFile(again), ReadFile(path));

  // A grid that is no source is not saved: the row is named and no name is
  // asked for.
  SetCells(dialog, "a\t0.5\nb\tmedio\n");
  const std::size_t dialogs = Seen().size();
  ClickButtonOf(dialog, SourceDialog::kIdSave);
  EXPECT_EQ(Seen().size(), dialogs);
  EXPECT_NE(Label(dialog->Message()).find("fila 2: peso no válido «medio»"), std::string::npos);
  EXPECT_EQ(dialog->Grid()->GetGridCursorRow(), 1);
  // Nor where it cannot be written, the reason said.
  SetCells(dialog, "a\t1\n");
  ExpectAnswer({wxID_OK, m_dir + "/no/existe/fuente.txt"});
  ClickButtonOf(dialog, SourceDialog::kIdSave);
  EXPECT_NE(Label(dialog->Message()).find("No se puede"), std::string::npos) << Label(dialog->Message());
}

// A file that is no source is refused, its faulty line named, and the grid
// stays as it was.
TEST_F(CodeMenuTest, ABadSourceFileLeavesTheGrid) {
  SourceDialog* dialog = OpenSource();
  SetCells(dialog, "x\t0.5\ny\t0.5\n");
  const std::string cells = Cells(dialog);
  const std::string path = TempPath("mala.txt");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"a 1/3\n\nb medio\n", "línea 3: peso no válido «medio»"},
      {"a 1\nb 2\na 3\n", "línea 3: símbolo repetido, ya en la línea 1"},
      {"a 1\nbb 2\n", "línea 2: tras el símbolo va un espacio"},
      {"a 0\nb 0\n", "todos los pesos son 0"},
      {"\n\n", "la fuente no tiene símbolos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(path, c.file);
    ExpectAnswer({wxID_OK, path});
    ClickButtonOf(dialog, SourceDialog::kIdOpen);
    EXPECT_EQ(Label(dialog->Message()).rfind("No se puede abrir «" + path + "»: ", 0), 0u) << Label(dialog->Message());
    EXPECT_NE(Label(dialog->Message()).find(c.message), std::string::npos) << Label(dialog->Message());
    EXPECT_EQ(Cells(dialog), cells);
  }
  // One that cannot be read says why.
  ExpectAnswer({wxID_OK, m_dir + "/no-existe.txt"});
  ClickButtonOf(dialog, SourceDialog::kIdOpen);
  EXPECT_NE(Label(dialog->Message()).find("No se puede abrir"), std::string::npos) << Label(dialog->Message());
  EXPECT_EQ(Cells(dialog), cells);
  // A sum other than 1 is no fault of the file: "Normalizar" takes it.
  WriteFile(path, "a 0.333\nb 0.333\nc 0.333\n");
  ExpectAnswer({wxID_OK, path});
  ClickButtonOf(dialog, SourceDialog::kIdOpen);
  EXPECT_EQ(Cells(dialog), "a|0.333\nb|0.333\nc|0.333\n");
}

// Typed as in a spreadsheet: Tab after the weight goes to the next row's
// symbol, adding a row after the last; Shift+Tab goes back.
TEST_F(CodeMenuTest, TabInTheLastColumnGoesToTheNextRow) {
  SourceDialog* dialog = OpenSource();
  wxGrid* grid = dialog->Grid();
  FocusGrid(dialog);
  const auto cursor = [&] { return std::make_pair(grid->GetGridCursorRow(), grid->GetGridCursorCol()); };
  grid->SetGridCursor(0, 0);
  TypeText("a");
  PressKey(WXK_TAB);
  EXPECT_EQ(cursor(), std::make_pair(0, 1));
  TypeText("0.5");
  PressKey(WXK_TAB);
  EXPECT_EQ(cursor(), std::make_pair(1, 0));
  EXPECT_EQ(ToUtf8(grid->GetCellValue(0, 1)), "0.5");
  PressKey(WXK_TAB, wxMOD_SHIFT);
  EXPECT_EQ(cursor(), std::make_pair(0, 1));
  PressKey(WXK_TAB, wxMOD_SHIFT);
  EXPECT_EQ(cursor(), std::make_pair(0, 0));

  // After the last row, a new one.
  const int rows = grid->GetNumberRows();
  grid->SetCellValue(rows - 1, 0, Utf8("b"));
  grid->SetCellValue(rows - 1, 1, Utf8("0.5"));
  grid->SetGridCursor(rows - 1, 1);
  PressKey(WXK_TAB);
  EXPECT_EQ(grid->GetNumberRows(), rows + 1);
  EXPECT_EQ(cursor(), std::make_pair(rows, 0));
  // That row left empty, Tab leaves the grid for the box after it.
  PressKey(WXK_TAB);
  EXPECT_EQ(cursor(), std::make_pair(rows, 1));
  PressKey(WXK_TAB);
  EXPECT_EQ(grid->GetNumberRows(), rows + 1);
  EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == dialog->Normalize(); }, "Normalizar focused"));
  ClickButtonOf(dialog, SourceDialog::kIdEncode);
  EXPECT_EQ(Value(dialog->CodeTable()), "\n` a ` => 0\n` b ` => 1");

  // Shift+Tab before the first symbol leaves it too, backwards.
  grid->SetGridCursor(0, 0);
  FocusGrid(dialog);
  grid->SetGridCursor(0, 0);
  PressKey(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == dialog->AverageLength(); }, "the last box focused"));
  EXPECT_EQ(cursor(), std::make_pair(0, 0));
}

// The "Ver" windows say whose code they show: the form's text, or a source
// and its size, since the form then keeps another.
TEST_F(CodeMenuTest, TheViewsHeadingSaysWhoseCodeItShows) {
  EncodeText("abracadabra");
  auto* window = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ToUtf8(window->HeadingText()), "Texto del formulario");
  SourceDialog* dialog = OpenSource();
  struct Case {
    const char* cells;
    const char* k;
    const char* heading;
  };
  const Case cases[] = {
      {"a\t0.4\nb\t0.2\nc\t0.2\nd\t0.1\ne\t0.1\n", "1", "Fuente de 5 símbolos"},
      {"a\t1\n", "1", "Fuente de 1 símbolo"},
      {"a\t3/4\nb\t1/4\n", "2", "Fuente de 4 símbolos (bloques de 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    SetCells(dialog, c.cells);
    dialog->Extension()->ChangeValue(Utf8(c.k));
    ClickButtonOf(dialog, SourceDialog::kIdEncode);
    EXPECT_EQ(ToUtf8(window->HeadingText()), c.heading);
  }
  Frame().Raise();
  Settle();
  ClickEncode();
  EXPECT_EQ(ToUtf8(window->HeadingText()), "Texto del formulario");
}

TEST(ResultHeading, NamesTheTextOrTheSourceAndTheMinimumVarianceCode) {
  Source five;
  five.entries = {{'a', 4}, {'b', 2}, {'c', 2}, {'d', 1}, {'e', 1}};
  Source one;
  one.entries = {{'a', 1}};
  struct Case {
    const Source* source;  // nullptr: a text's
    MergedNodePlace place;
    const char* heading;
  };
  const Case cases[] = {
      {nullptr, MergedNodePlace::kBelowEqual, "Texto del formulario"},
      {nullptr, MergedNodePlace::kAboveEqual, "Texto del formulario, código de mínima varianza"},
      {&five, MergedNodePlace::kBelowEqual, "Fuente de 5 símbolos"},
      {&five, MergedNodePlace::kAboveEqual, "Fuente de 5 símbolos, código de mínima varianza"},
      {&one, MergedNodePlace::kBelowEqual, "Fuente de 1 símbolo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    EncodeResult result;
    std::string err;
    if (c.source == nullptr)
      ASSERT_TRUE(EncodeText("abracadabra", 2, c.place, &result, &err)) << err;
    else
      ASSERT_TRUE(EncodeSource(*c.source, 2, c.place, &result, &err)) << err;
    EXPECT_EQ(ResultHeading(result), c.heading);
  }
}

}  // namespace
}  // namespace tarnelo::testing
