// The "Valores:" choice of the reduction table, the tree and the statistics:
// whether their weights are shown as counts, probabilities or fractions.
// Each window starts a new result at the result's own unit.
#pragma once

#include <functional>

#include "command/weight_unit.h"

class wxChoice;
class wxSizer;
class wxWindow;

namespace tarnelo {

// Adds the label "&Valores:" and its choice to `bar`, as children of
// `parent`; Alt+V anywhere in the window takes the keyboard to the choice.
// `changed` runs after the user picks another unit.
wxChoice* AddUnitChoice(wxWindow* parent, wxSizer* bar, std::function<void()> changed);

WeightUnit ChosenUnit(const wxChoice* choice);
// Shows `unit` without calling `changed`.
void ChooseUnit(wxChoice* choice, WeightUnit unit);

}  // namespace tarnelo
