// Pictures a control draws itself (a chart, a tree) in words, for screen
// readers: a name, and a description that says what is drawn; a tree also
// as an outline, one accessible tree item a node, so a reader walks it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class wxWindow;

namespace tarnelo {

// Names `chart` and describes it by `description`, the figures it draws.
void DescribeChartForReaders(wxWindow* chart, std::string_view utf8_name, std::string_view utf8_description);

struct OutlineItem {
  std::string name;  // UTF-8
  int level = 0;     // 0: the root
};

// Makes `canvas` a tree named `utf8_name` whose items are `items`, in
// outline order (each item after its parent, its children in order); its
// description is the same outline as indented lines. Called again, the
// items are replaced.
void GiveOutlineToReaders(wxWindow* canvas, std::string_view utf8_name, const std::vector<OutlineItem>& items);

}  // namespace tarnelo
