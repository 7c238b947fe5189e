/*
 * Holds one program-wide lookup function and forwards string requests to it; registering again
 * replaces it.
 */
#include "platform/resource_strings.h"

namespace tarnelo {
namespace {

StringTableLookup g_lookup = nullptr;

}  // namespace

void RegisterStringTable(StringTableLookup lookup) {
  g_lookup = lookup;
}

std::string_view ResourceText(unsigned id, int field) {
  return g_lookup != nullptr ? g_lookup(id, field) : std::string_view();
}

}  // namespace tarnelo
