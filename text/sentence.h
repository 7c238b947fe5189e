// A reason, as the input check and the conversion give it (a Spanish phrase
// without a capital or a final stop, the same for every door), made a
// sentence of its own for a message box; and a counted noun.
#pragma once

#include <string>

namespace tarnelo {

std::string Sentence(std::string reason);

// "1 etapa", "3 etapas": a count with its noun in the singular for 1.
std::string CountOf(long long n, const char* one, const char* many);

}  // namespace tarnelo
