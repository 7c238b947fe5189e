// What the LaTeX handouts share: a text with LaTeX's special characters
// escaped, a symbol as the table and the tree name it, and the complete
// document that wraps a fragment so that pdflatex compiles it as it is.
#pragma once

#include <string>
#include <string_view>

#include "command/encode_result.h"

namespace tarnelo {

// UTF-8 text for LaTeX's text mode: \ { } $ & # ^ _ % ~ as themselves, and
// the characters T1's ligatures would join or change (< > | " ' ` - ,)
// kept apart. Letters beyond ASCII stay UTF-8, which pdflatex reads.
std::string LatexEscaped(std::string_view text);

// Symbol `s` of a result, escaped, as SymbolName names it: a space is
// \textvisiblespace, a control its name ("SL", "0x1F").
std::string LatexSymbolName(const EncodeResult& result, Symbol s);

// A complete document of one page the size of `fragment` plus a margin (the
// standalone class), with `packages` ("\usepackage{...}" lines) after the
// input and font encodings.
std::string LatexDocument(const std::string& fragment, const std::string& packages);

}  // namespace tarnelo
