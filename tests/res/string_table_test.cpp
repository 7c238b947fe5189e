/*
 * Looks up string resources by id and checks the exact text, both whole and cut into its
 * newline-separated fields. ResourceString is held against a table of ids and against ids that
 * have no string, and ResourceStringField against strings of seven, two and one fields. Both
 * report absence as an empty string, whether the id is unknown or the index lies outside the
 * fields. The tests share only constants, so they can run in any order.
 */
#include "res/string_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarnelo {
namespace {

struct StringCase {
  unsigned id;
  std::string_view text;
};

// Ids at both ends of each block and of the recent-file range, where an
// off-by-one in the lookup would show.
constexpr StringCase kStringCases[] = {
    {kIdrMainframe, "tarnelo\n\nTarnel\n\n\nTarnelo.Document\nTarnel Document"},
    {kIdsAppName, "tarnelo"},
    {kIdsIdleMessage, "Preparado"},
    {kIdFileNew, "Crea un nuevo documento\nNuevo"},
    {kIdFileSaveAs, "Guarda el documento activo con un nuevo nombre\nGuardar como"},
    {kIdFileMruFile1, "Abre este documento"},
    {0xE117, "Abre este documento"},
    {kIdFileMruLast, "Abre este documento"},
    {kIdEditClear, "Borra la selección\nBorrar"},
    {kIdEditFind, "Buscaa el texto especificado\nBuscar"},
    {kIdEditRepeat, "Repite la última acción\nRepetir"},
    {kIdAppAbout, "Muestra información del programa, número de versión y copyright\nAcerca de"},
    {kIdAppExit, "Sale de la aplicación; le pide que guarde los documentos\nSalir"},
    {kIdPrevPane, "Vuelve a la sección de ventana anterior\nSección anterior"},
    {kIdIndicatorExt, "EXT"},
    {kIdIndicatorScroll, "DESP"},
    {kIdIndicatorRecord, "GRB"},
    {kIdsScSize, "Cambia el tamaño de la ventana"},
    {kIdsScClose, "Cierra la ventana activa y le pide que guarde los documentos"},
    {kIdsScRestore, "Restaura la ventana a su tamaño normal"},
    {kIdsScTaskList, "Activa la lista de tareas"},
};

// The id is traced in hexadecimal because many entries share the same text, which alone would not
// tell which one failed.
TEST(StringTable, HoldsTheTextOfEachId) {
  for (const auto& c : kStringCases) {
    SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << c.id);
    EXPECT_EQ(ResourceString(c.id), c.text);
  }
}

// The list includes 0 and 0xFFFFFFFF, so an offset computed from a block's first id must not wrap
// into a valid entry.
TEST(StringTable, UnknownIdsAreEmpty) {
  // Gaps between blocks and just past their ends.
  for (unsigned id : {0u, 127u, 129u, 0xDFFFu, 0xE002u, 0xE105u, 0xE10Fu, 0xE126u,
                      0xE127u, 0xE12Du, 0xE152u, 0xE706u, 0xEF07u, 0xEF11u, 0xEF14u,
                      0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << id);
    EXPECT_EQ(ResourceString(id), "");
  }
}

// Six newlines make seven fields, and adjacent newlines keep their empty field: dropping those
// would move "Tarnel" from index 2 to 1.
TEST(StringTable, DocumentStringHasSevenFields) {
  constexpr std::string_view kFields[] = {
      "tarnelo", "", "Tarnel", "", "", "Tarnelo.Document", "Tarnel Document"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ResourceStringField(kIdrMainframe, i), kFields[i]);
  }
  // Each of these texts occurs in one field only, so the checks also pin the constants to indices
  // 2 and 6.
  EXPECT_EQ(ResourceStringField(kIdrMainframe, kDocNewName), "Tarnel");
  EXPECT_EQ(ResourceStringField(kIdrMainframe, kDocRegFileTypeName), "Tarnel Document");
  // Index 7 is one past the last field and gives the same empty result as the blank fields 1, 3
  // and 4.
  EXPECT_EQ(ResourceStringField(kIdrMainframe, 7), "");
}

// The one newline divides the prompt: the part before it is the status text, the part after it the
// tip.
TEST(StringTable, PromptSplitsIntoStatusTextAndTip) {
  EXPECT_EQ(ResourceStringField(kIdEditPaste, kPromptStatus),
            "Inserta el contenido del portapapeles");
  EXPECT_EQ(ResourceStringField(kIdEditPaste, kPromptTip), "Pegar");
  EXPECT_EQ(ResourceStringField(kIdEditPaste, 2), "");
}

TEST(StringTable, SingleFieldStringsHaveNoTip) {
  EXPECT_EQ(ResourceStringField(kIdsAppName, 0), "tarnelo");
  EXPECT_EQ(ResourceStringField(kIdsAppName, 1), "");
  // An id inside the recent-file range, reached by offset from its first.
  EXPECT_EQ(ResourceStringField(kIdFileMruFile1 + 3, 0), "Abre este documento");
}

TEST(StringTable, FieldOfUnknownIdOrNegativeIndexIsEmpty) {
  EXPECT_EQ(ResourceStringField(0xE105, 0), "");
  EXPECT_EQ(ResourceStringField(kIdFileNew, -1), "");
}

}  // namespace
}  // namespace tarnelo
