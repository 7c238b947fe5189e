// Shortcut table 128: exactly these keys, and no others.
#pragma once

#include <vector>

#include <wx/accel.h>

namespace tarnelo {

std::vector<wxAcceleratorEntry> MainFrameShortcuts();

}  // namespace tarnelo
