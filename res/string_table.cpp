/*
 * Holds the prompts, short tips, indicator labels and the document string as compile-time data and
 * looks them up by number. ResourceString finds the entry whose range holds the id;
 * ResourceStringField calls it and cuts one field out of the result. Nothing is allocated or
 * changed at run time: both return views into string literals, which stay valid for the whole run.
 * An unknown id and a missing field come back as an empty view, just like a field that is present
 * but empty, so a caller cannot tell these apart.
 */
#include "res/string_table.h"

#include <algorithm>
#include <array>

namespace tarnelo {
namespace {

// One entry gives the text of every id from `first` to `last`; only the
// recent-file entries share one text. Entries are sorted by `first` and do
// not overlap, so a lookup is a binary search.
struct StringRange {
  unsigned first;
  unsigned last;
  std::string_view text;
};

// A new entry goes where its id falls in numeric order, not beside related texts; to_array works
// out the size. Renumbering an id constant can therefore mean moving its line here.
constexpr std::array kStrings = std::to_array<StringRange>({
    {kIdrMainframe, kIdrMainframe, "tarnelo\n\nTarnel\n\n\nTarnelo.Document\nTarnel Document"},
    {kIdsAppName, kIdsAppName, "tarnelo"},
    {kIdsIdleMessage, kIdsIdleMessage, "Preparado"},
    {kIdFileNew, kIdFileNew, "Crea un nuevo documento\nNuevo"},
    {kIdFileOpen, kIdFileOpen, "Abre un documento ya existente\nAbrir"},
    {kIdFileClose, kIdFileClose, "Cierra el documento activo\nCerrar"},
    {kIdFileSave, kIdFileSave, "Guarda el documento activo\nGuardar"},
    {kIdFileSaveAs, kIdFileSaveAs, "Guarda el documento activo con un nuevo nombre\nGuardar como"},
    {kIdFileMruFile1, kIdFileMruLast, "Abre este documento"},
    {kIdEditClear, kIdEditClear, "Borra la selección\nBorrar"},
    {kIdEditClearAll, kIdEditClearAll, "Borra todo\nBorrar todo"},
    {kIdEditCopy, kIdEditCopy, "Copia la selección y la coloca en el portapapeles\nCopiar"},
    {kIdEditCut, kIdEditCut, "Corta la selección y la coloca en el portapapeles\nCortar"},
    {kIdEditFind, kIdEditFind, "Buscaa el texto especificado\nBuscar"},
    {kIdEditPaste, kIdEditPaste, "Inserta el contenido del portapapeles\nPegar"},
    {kIdEditRepeat, kIdEditRepeat, "Repite la última acción\nRepetir"},
    {kIdEditReplace, kIdEditReplace, "Reemplaza texto específico por otro texto\nReemplazar"},
    {kIdEditSelectAll, kIdEditSelectAll, "Selecciona todo el documento\nSeleccionar todo"},
    {kIdEditUndo, kIdEditUndo, "Deshace la última acción\nDeshacer"},
    {kIdEditRedo, kIdEditRedo, "Rehace la acción que acaba de deshacerse\nRehacer"},
    {kIdWindowSplit, kIdWindowSplit, "Divide la ventana activa en secciones\nDividir"},
    {kIdAppAbout, kIdAppAbout, "Muestra información del programa, número de versión y copyright\nAcerca de"},
    {kIdAppExit, kIdAppExit, "Sale de la aplicación; le pide que guarde los documentos\nSalir"},
    {kIdNextPane, kIdNextPane, "Cambia a la siguiente sección de ventana\nSiguiente sección"},
    {kIdPrevPane, kIdPrevPane, "Vuelve a la sección de ventana anterior\nSección anterior"},
    {kIdIndicatorExt, kIdIndicatorExt, "EXT"},
    {kIdIndicatorCaps, kIdIndicatorCaps, "MAY"},
    {kIdIndicatorNum, kIdIndicatorNum, "NUM"},
    {kIdIndicatorScroll, kIdIndicatorScroll, "DESP"},
    {kIdIndicatorOverwrite, kIdIndicatorOverwrite, "SOB"},
    {kIdIndicatorRecord, kIdIndicatorRecord, "GRB"},
    {kIdsScSize, kIdsScSize, "Cambia el tamaño de la ventana"},
    {kIdsScMove, kIdsScMove, "Cambia la posición de la ventana"},
    {kIdsScMinimize, kIdsScMinimize, "Reduce la ventana a un icono"},
    {kIdsScMaximize, kIdsScMaximize, "Agranda la ventana al tamaño completo"},
    {kIdsScNextWindow, kIdsScNextWindow, "Cambia a la ventana del siguiente documento"},
    {kIdsScPrevWindow, kIdsScPrevWindow, "Cambia a la ventana del documento anterior"},
    {kIdsScClose, kIdsScClose, "Cierra la ventana activa y le pide que guarde los documentos"},
    {kIdsScRestore, kIdsScRestore, "Restaura la ventana a su tamaño normal"},
    {kIdsScTaskList, kIdsScTaskList, "Activa la lista de tareas"},
});

constexpr bool SortedAndDisjoint() {
  for (std::size_t i = 0; i < kStrings.size(); ++i) {
    if (kStrings[i].first > kStrings[i].last) return false;
    // Ranges may touch, such as 5 to 6 and then 7 to 7, but 5 to 6 followed by 6 to 7 fails, since
    // 6 would have two texts.
    if (i > 0 && kStrings[i - 1].last >= kStrings[i].first) return false;
  }
  return true;
}
// Evaluated while compiling, so a misplaced entry stops the build instead of making lookups miss.
static_assert(SortedAndDisjoint(), "string ranges must be sorted and disjoint");

}  // namespace

std::string_view ResourceString(unsigned id) {
  // First range whose end is not below `id`; it holds `id` unless `id`
  // falls in a gap.
  const auto it = std::lower_bound(
      kStrings.begin(), kStrings.end(), id,
      [](const StringRange& range, unsigned key) { return range.last < key; });
  // The end is tested first, as it must not be dereferenced. An id below the table's first range
  // lands on that range and fails the second test.
  if (it == kStrings.end() || id < it->first) return {};
  return it->text;
}

std::string_view ResourceStringField(unsigned id, int field) {
  // Without this test a negative field would skip the loop below and return field 0.
  if (field < 0) return {};
  std::string_view rest = ResourceString(id);
  if (rest.empty()) return {};
  // Each turn drops one field and its line feed. For id 128 and field 2, the first turn removes
  // "tarnelo", the second the empty field 1, and the rest starts with "Tarnel".
  for (int i = 0; i < field; ++i) {
    const std::size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) return {};
    rest.remove_prefix(lf + 1);
  }
  // The last field has no line feed after it: find gives npos and substr takes all that remains,
  // "Tarnel Document" for field 6 of string 128.
  return rest.substr(0, rest.find('\n'));
}

}  // namespace tarnelo
