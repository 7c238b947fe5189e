#include "platform/frame_wnd.h"

#include <cassert>
#include <string>
#include <vector>

#include "platform/file_store.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "platform/command_ids.h"
#include "platform/command_line.h"
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/menu_text.h"
#include "platform/message_box.h"
#include "platform/message_map.h"
#include "platform/recent_file_list.h"
#include "platform/resource_strings.h"
#include "platform/resources.h"
#include "platform/view.h"
#include "platform/win_app.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

// A path as a menu shows it, on one line: a byte that is not UTF-8 or a
// control character (a tab would start a shortcut text) shows as U+FFFD,
// and '&' would otherwise mark a mnemonic.
wxString MenuPath(const std::string& path) {
  std::string shown;
  for (const char c : DisplayPath(path)) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      shown += "\xEF\xBF\xBD";
    else
      shown += c;
  }
  wxString text = Utf8(shown);
  text.Replace(wxS("&"), wxS("&&"));
  return text;
}

// A file dropped on the window is opened as "Abrir" opens it, the question
// about unsaved changes and all; of several, the first, saying so of the
// rest. Done after the drop has ended: a message box inside it would hold
// up the program the file came from.
void OpenDropped(std::vector<std::string> paths) {
  if (paths.empty()) return;
  wxTheApp->CallAfter([paths = std::move(paths)] {
    CWinApp* app = AfxGetApp();
    if (CSingleDocTemplate* doc_template = app != nullptr ? app->GetDocTemplate() : nullptr)
      doc_template->OpenDocumentFile(paths.front());
    if (paths.size() > 1)
      AfxMessageBox(NotOpenedText({paths.begin() + 1, paths.end()}), MessageKind::kInformation);
  });
}

class FileDrop : public wxFileDropTarget {
 public:
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.push_back(ToUtf8(name));
    OpenDropped(std::move(paths));
    return !names.empty();
  }
};

// The boxes take text dropped on them, as GTK's boxes do; a file is opened
// instead of its address typed in. Its targets come first, so that a file
// manager's drop, which offers text too, is taken as files.
constexpr guint kFileTargets = 0x7A11;

void OnBoxDataReceived(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                       guint info, guint time, gpointer) {
  if (info != kFileTargets) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = uris; *uri != nullptr; ++uri) {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  OpenDropped(std::move(paths));
}

void TakeFilesIn(GtkWidget* widget) {
  // A table added to a list goes in front of it.
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  const auto add_in_front = [targets](GtkTargetList* list) {
    gint count = 0;
    GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_add_table(targets, entries, static_cast<guint>(count));
    gtk_target_table_free(entries, count);
  };
  if (GtkTargetList* own = gtk_drag_dest_get_target_list(widget)) add_in_front(own);
  GtkTargetList* files = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(files, kFileTargets);
  add_in_front(files);
  gtk_target_list_unref(files);
  gtk_drag_dest_set_target_list(widget, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(OnBoxDataReceived), nullptr);
}

void TakeFilesInBoxes(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (dynamic_cast<wxTextCtrl*>(child) != nullptr) {
      auto* widget = static_cast<GtkWidget*>(child->GetHandle());
      if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
      if (widget != nullptr && gtk_drag_dest_get_target_list(widget) != nullptr) TakeFilesIn(widget);
    }
    TakeFilesInBoxes(child);
  }
}

}  // namespace

CFrameWnd::CFrameWnd() {
  Bind(wxEVT_CLOSE_WINDOW, &CFrameWnd::OnClose, this);
  Bind(wxEVT_SIZE, &CFrameWnd::OnSize, this);
  Bind(wxEVT_ACTIVATE, &CFrameWnd::OnActivate, this);
  // There are no split panes to move between.
  OnUpdateCommandUI(this, kIdNextPane, &CFrameWnd::OnUpdateNoPane);
  OnUpdateCommandUI(this, kIdPrevPane, &CFrameWnd::OnUpdateNoPane);
  OnCommand(this, kIdNextPane, &CFrameWnd::OnNoPane);
  OnCommand(this, kIdPrevPane, &CFrameWnd::OnNoPane);
}

void CFrameWnd::OnActivate(wxActivateEvent& event) {
  event.Skip();
  // After the toolkit has finished with the focus: a message box shown
  // from inside its focus change would take the focus from under it.
  if (event.GetActive()) {
    CallAfter([this] {
      if (CDocument* doc = GetActiveDocument(); doc != nullptr && IsActive()) doc->OnFrameActivated();
    });
  }
}

CFrameWnd::~CFrameWnd() {
  if (m_pTemplate != nullptr) m_pTemplate->OnFrameClosed();
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
  return true;
}

bool CFrameWnd::LoadFrame(unsigned resource_id, CSingleDocTemplate* doc_template, CDocument* doc,
                          const CRuntimeClass* view_class) {
  m_nIDResource = resource_id;
  CREATESTRUCT cs;
  cs.title = Utf8(ResourceText(resource_id, kDocWindowTitle));
  // The toolkit's default frame is tiny; start at three quarters of the
  // screen, as Windows does, and let the view shrink the frame to fit.
  const wxRect screen = wxDisplay(0u).GetClientArea();
  cs.size = wxSize(screen.width * 3 / 4, screen.height * 3 / 4);
  if (!PreCreateWindow(cs)) return false;
  if (!Create(nullptr, wxID_ANY, cs.title, cs.pos, cs.size, cs.style)) return false;
  // Dialog units of the view's template are measured on this font.
  SetFont(TemplateFont());
  SetIcons(LoadIconBundle(resource_id));

  if (wxMenuBar* menu_bar = wxXmlResource::Get()->LoadMenuBar(ResourceName(resource_id))) {
    ShowShortcutTextsWithoutBinding(menu_bar);
    for (size_t m = 0; m < menu_bar->GetMenuCount(); ++m) {
      for (wxMenuItem* item : menu_bar->GetMenu(m)->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (item->GetId() == WxIdOfCommand(kIdFileMruFile1))
          m_recentPlaceholder = item->GetItemLabel();
        const std::string_view prompt =
            ResourceText(CommandOfWxId(item->GetId()), kPromptStatus);
        if (!prompt.empty()) item->SetHelp(Utf8(prompt));
      }
    }
    SetMenuBar(menu_bar);
  }
  SetAcceleratorTable(LoadAccelTable(resource_id));
  SetDropTarget(new FileDrop);

  auto* view = dynamic_cast<CView*>(view_class->CreateObject());
  if (view == nullptr || !view->Create(this)) {
    delete view;
    return false;
  }
  m_pTemplate = doc_template;
  m_pViewActive = view;
  m_pViewWindow = view->GetWindow();
  doc->AddView(view);
  TakeFilesInBoxes(m_pViewWindow);
  RecalcLayout();
  return true;
}

CDocument* CFrameWnd::GetActiveDocument() const {
  return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame() {
  AfxAssertValidObject(this);
  AfxAssertValidObject(m_pViewActive);
  m_pViewActive->OnInitialUpdate();
  OnUpdateFrameTitle();
}

void CFrameWnd::AssertValid() const {
  CObject::AssertValid();
  // A loaded frame has its view, which is in it.
  assert(m_pViewActive != nullptr && m_pViewWindow != nullptr);
  assert(m_pViewActive->GetParentFrame() == this);
}

void CFrameWnd::OnUpdateFrameTitle() {
  wxString title = Utf8(ResourceText(m_nIDResource, kDocWindowTitle));
  if (CDocument* doc = GetActiveDocument(); doc != nullptr && !doc->GetTitle().empty())
    title = Utf8(doc->GetTitle()) + wxS(" - ") + title;
  SetTitle(title);
}

void CFrameWnd::RecalcLayout() {
  if (m_pViewWindow != nullptr) m_pViewWindow->SetSize(GetClientSize());
}

void CFrameWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  RecalcLayout();
}

void CFrameWnd::UpdateRecentFileMenu(const RecentFileList& list) {
  wxMenuBar* menu_bar = GetMenuBar();
  if (menu_bar == nullptr) return;
  wxMenu* menu = nullptr;
  const int first = WxIdOfCommand(kIdFileMruFile1);
  if (menu_bar->FindItem(first, &menu) == nullptr || menu == nullptr) return;
  size_t position = 0;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->GetId() == first) break;
    ++position;
  }
  // Everything of the list goes, then the list (or the greyed entry) comes
  // back at the same place.
  for (int id = first; id <= WxIdOfCommand(kIdFileMruLast); ++id) {
    while (menu->FindChildItem(id) != nullptr) menu->Destroy(id);
  }
  if (list.Entries().empty()) {
    menu->Insert(position, first, m_recentPlaceholder);
    menu->Enable(first, false);
    return;
  }
  for (size_t i = 0; i < list.Entries().size(); ++i) {
    const wxString label = wxString::Format(wxS("&%zu "), i + 1) + MenuPath(list.Entries()[i]);
    wxMenuItem* item = menu->Insert(position + i, first + static_cast<int>(i), label);
    item->SetHelp(
        Utf8(ResourceText(kIdFileMruFile1 + static_cast<unsigned>(i), kPromptStatus)));
  }
}

bool CFrameWnd::IsCommandEnabled(unsigned command) {
  return IsWxIdEnabled(WxIdOfCommand(command));
}

bool CFrameWnd::IsWxIdEnabled(int id) {
  wxUpdateUIEvent update(id);
  update.SetEventObject(this);
  ProcessWindowEvent(update);
  return !update.GetSetEnabled() || update.GetEnabled();
}

bool CFrameWnd::IsFromView(const wxEvent& event) const {
  for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w != nullptr; w = w->GetParent()) {
    if (w == m_pViewWindow) return true;
  }
  return false;
}

bool CFrameWnd::RouteToViewAndDocument(wxEvent& event) {
  if (m_pViewWindow != nullptr && m_pViewWindow->ProcessWindowEventLocally(event)) return true;
  if (CDocument* doc = GetActiveDocument(); doc != nullptr && doc->ProcessEventLocally(event))
    return true;
  return false;
}

bool CFrameWnd::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (&event == m_routing || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI) ||
      IsFromView(event))
    return wxFrame::TryBefore(event);
  if (type == wxEVT_MENU && !IsWxIdEnabled(event.GetId())) return true;  // swallowed
  wxEvent* const outer = m_routing;
  m_routing = &event;
  const bool handled = RouteToViewAndDocument(event);
  m_routing = outer;
  return handled || wxFrame::TryBefore(event);
}

void CFrameWnd::OnUpdateNoPane(CCmdUI* cmd_ui) {
  cmd_ui->Enable(false);
}

void CFrameWnd::OnClose(wxCloseEvent& event) {
  CDocument* doc = GetActiveDocument();
  if (event.CanVeto() && doc != nullptr && !doc->SaveModified()) {
    event.Veto();
    return;
  }
  if (m_pTemplate != nullptr) {
    m_pTemplate->OnFrameClosed();
    m_pTemplate = nullptr;
  }
  Destroy();
}

}  // namespace tarnelo
