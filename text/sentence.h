// A reason, as the input check and the conversion give it (a Spanish phrase
// without a capital or a final stop, the same for every door), made a
// sentence of its own for a message box.
#pragma once

#include <string>

namespace tarnelo {

std::string Sentence(std::string reason);

}  // namespace tarnelo
