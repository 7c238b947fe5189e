// What a screen reader is told about the controls of a form: a box's name,
// and which static text labels it.
#pragma once

#include <string_view>

class wxWindow;

namespace tarnelo {

// Names `box` for assistive technologies and relates it to `label`, the
// static text that describes it (labelled-by, and label-for back).
void LabelForReaders(wxWindow* box, wxWindow* label, std::string_view utf8_name);

}  // namespace tarnelo
