#include "text/sentence.h"

namespace tarnelo {

std::string Sentence(std::string reason) {
  // The reasons start with a lower-case ASCII letter.
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  return reason + ".";
}

std::string CountOf(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace tarnelo
