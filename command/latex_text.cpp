#include "command/latex_text.h"

#include "command/block_text.h"
#include "command/symbol_label.h"

namespace tarnelo {

std::string LatexEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool more = i + 1 < text.size();
    switch (c) {
      case '\\': out += "\\textbackslash{}"; break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      case '$': out += "\\$"; break;
      case '&': out += "\\&"; break;
      case '#': out += "\\#"; break;
      case '_': out += "\\_"; break;
      case '%': out += "\\%"; break;
      case '^': out += "\\textasciicircum{}"; break;
      case '~': out += "\\textasciitilde{}"; break;
      case '<': out += "\\textless{}"; break;
      case '>': out += "\\textgreater{}"; break;
      case '|': out += "\\textbar{}"; break;
      case '"': out += "\\textquotedbl{}"; break;
      case '\'': out += "\\textquotesingle{}"; break;
      case '`': out += "\\textasciigrave{}"; break;
      // "--" and ",," would be one dash or one low quote.
      case '-': out += more ? "-{}" : "-"; break;
      case ',': out += more ? ",{}" : ","; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string LatexSymbolName(const EncodeResult& result, Symbol s) {
  const std::string characters =
      result.blocks.empty() ? std::string(1, static_cast<char>(s)) : SymbolCharacters(result, s);
  std::string name;
  for (const char c : characters) {
    // The open box the table shows as "␣", which T1 has as a command.
    if (c == ' ')
      name += "\\textvisiblespace{}";
    else
      name += LatexEscaped(SymbolLabel(static_cast<unsigned char>(c)));
  }
  return name;
}

std::string LatexDocument(const std::string& fragment, const std::string& packages) {
  // The page is the fragment's size plus a margin; Latin Modern gives T1 its
  // outline fonts, so nothing is drawn in bitmaps.
  return "\\documentclass[border=1cm]{standalone}\n"
         "\\usepackage[utf8]{inputenc}\n"
         "\\usepackage[T1]{fontenc}\n"
         "\\usepackage{lmodern}\n" +
         packages + "\\begin{document}\n" + fragment + "\\end{document}\n";
}

}  // namespace tarnelo
