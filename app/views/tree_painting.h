// The painting of the code tree's drawing, shared by the tree window's
// canvas, its PNG and the printout.
#pragma once

#include <vector>

#include <wx/dc.h>
#include <wx/geometry.h>

#include "app/views/view_colours.h"
#include "command/code_tree.h"
#include "command/reduction_stages.h"

namespace tarnelo {

// Draws the shapes that meet `visible` (in drawing units) on a DC whose
// user scale is already set: on screen in the theme's colours, saved and
// printed in PaperColours(). `looks`, when not empty, has one entry per
// shape: the stage shown and the selected row's path.
void DrawTreeShapes(wxDC& dc, const Drawing& drawing, const wxRect2DDouble& visible, const ViewColours& colours,
                    const std::vector<StageShape>& looks = {});

}  // namespace tarnelo
