// The framework's own texts, Spanish as the rest of the window. The
// program's texts are in its string table.
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

// The title of a document that has no name of its own.
inline constexpr std::string_view kUntitledTitle = "Sin título";
// The titles and filter of the file dialogs.
inline constexpr std::string_view kTextOpenFileTitle = "Abrir";
inline constexpr std::string_view kTextSaveFileTitle = "Guardar como";
inline constexpr std::string_view kTextAllFilesFilter = "Todos los archivos (*.*)|*";

// The context menu of a read-only text: the items GTK's own text box offers
// there that do something in one.
inline constexpr std::string_view kContextCopy = "&Copiar";
inline constexpr std::string_view kContextSelectAll = "Seleccionar &todo";

// The question before a changed document is closed or replaced.
inline std::string SaveChangesPrompt(std::string_view document_title) {
  return "¿Desea guardar los cambios de " + std::string(document_title) + "?";
}

// What is said of a document's file that another program changed: since
// the document was opened from it, or last saved to it.
inline std::string ChangedOnDiskText(std::string_view shown_path, bool since_saved) {
  return "El archivo «" + std::string(shown_path) + "» ha cambiado en el disco desde que se " +
         (since_saved ? "guardó" : "abrió") + ".";
}
inline constexpr std::string_view kSaveAnywayQuestion = "¿Guardarlo de todos modos?";
inline constexpr std::string_view kReloadLosesEdits =
    "Si lo vuelve a cargar, se perderán los cambios que no ha guardado.";
inline constexpr std::string_view kReloadQuestion = "¿Volver a cargarlo?";

}  // namespace tarnelo
