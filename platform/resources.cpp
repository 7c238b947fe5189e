/*
 * Sets up XRC and serves fonts, icons and shortcut tables. The last two sit in maps keyed by
 * resource id, where registering an id again replaces its entry. Loading builds a new wx object
 * from the entry, or an empty one for an unknown id, so registration has to come first.
 */
#include "platform/resources.h"

#include <wx/xrc/xmlres.h>

namespace tarnelo {

void RegisterResourceIds(std::initializer_list<std::pair<const char*, int>> ids) {
  // The number is used only for a name wx does not know yet; a name that already has an id keeps
  // it.
  for (const auto& [name, id] : ids) wxXmlResource::DoGetXRCID(name, id);
}

void InitResources(void (*init)()) {
  static bool done = false;
  if (done) return;
  done = true;
  wxXmlResource::Get()->InitAllHandlers();
  init();
}

wxString ResourceName(unsigned id) {
  return wxString::Format(wxS("%u"), id);
}

wxFont TemplateFont() {
  wxFont font(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).FaceName(wxS("Liberation Sans")));
  if (!font.IsOk()) font = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
  return font;
}

}  // namespace tarnelo

#include <map>

namespace tarnelo {
namespace {

struct IconImages {
  const char* const* xpm_32;
  const char* const* xpm_16;
};

std::map<unsigned, IconImages>& Icons() {
  // Built on first use, so icons can be registered even during static initialisation.
  static std::map<unsigned, IconImages> icons;
  return icons;
}

std::map<unsigned, std::vector<wxAcceleratorEntry>>& AccelTables() {
  static std::map<unsigned, std::vector<wxAcceleratorEntry>> tables;
  return tables;
}

}  // namespace

void RegisterIcon(unsigned id, const char* const* xpm_32, const char* const* xpm_16) {
  // Only the pointers are kept: the XPM arrays must outlive later loads.
  Icons()[id] = IconImages{xpm_32, xpm_16};
}

wxIconBundle LoadIconBundle(unsigned id) {
  wxIconBundle bundle;
  const auto it = Icons().find(id);
  if (it == Icons().end()) return bundle;
  bundle.AddIcon(wxIcon(it->second.xpm_32));
  bundle.AddIcon(wxIcon(it->second.xpm_16));
  return bundle;
}

wxIcon LoadIcon32(unsigned id) {
  const auto it = Icons().find(id);
  return it == Icons().end() ? wxIcon() : wxIcon(it->second.xpm_32);
}

void RegisterAccelerators(unsigned id, std::vector<wxAcceleratorEntry> entries) {
  AccelTables()[id] = std::move(entries);
}

wxAcceleratorTable LoadAccelTable(unsigned id) {
  const auto it = AccelTables().find(id);
  if (it == AccelTables().end() || it->second.empty()) return wxAcceleratorTable();
  return wxAcceleratorTable(static_cast<int>(it->second.size()), it->second.data());
}

}  // namespace tarnelo
