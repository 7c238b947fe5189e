// The compiled-in XRC resources and what loading them needs.
#pragma once

#include <string>
#include <utility>
#include <initializer_list>

#include <wx/font.h>

namespace tarnelo {

// Gives XRC names the numeric ids the program uses, before anything loads.
void RegisterResourceIds(std::initializer_list<std::pair<const char*, int>> ids);

// Installs the XRC handlers and the resources compiled in by `init`.
void InitResources(void (*init)());

// XRC name of resource `id`: resources are named by their number.
wxString ResourceName(unsigned id);

// The font of every dialog template. Dialog units are measured on it, so it
// goes on the top-level window before a template is loaded into it. An
// 8-point Liberation Sans has the metrics of the 8-point MS Sans Serif that
// the templates were drawn in.
wxFont TemplateFont();

}  // namespace tarnelo

#include <vector>
#include <wx/accel.h>
#include <wx/iconbndl.h>

namespace tarnelo {

// Icons and shortcut tables by resource id, registered by the program at
// start-up (Linux has no resource section to load them from).
void RegisterIcon(unsigned id, const char* const* xpm_32, const char* const* xpm_16);
wxIconBundle LoadIconBundle(unsigned id);
wxIcon LoadIcon32(unsigned id);
void RegisterAccelerators(unsigned id, std::vector<wxAcceleratorEntry> entries);
wxAcceleratorTable LoadAccelTable(unsigned id);

}  // namespace tarnelo
