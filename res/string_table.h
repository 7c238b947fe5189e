// The program's string table and the ids it is looked up by. Texts are
// UTF-8; a command prompt holds the status-bar prompt and the short tip,
// separated by a line feed, and document string 128 holds seven such fields.
// Most ids are the framework's (its commands and the strings it asks for);
// the program registers the table with the framework at start-up.
#pragma once

#include <string_view>

#include "platform/command_ids.h"
#include "platform/resource_strings.h"

namespace tarnelo {

// Menu, shortcuts, application icon and document string share this id.
inline constexpr unsigned kIdrMainframe = 128;
inline constexpr unsigned kIdrDocument = 129;  // the document icon

// The whole text of string `id`; "" for an id the table does not hold.
std::string_view ResourceString(unsigned id);

// Field `field` (from 0) of string `id`, fields being separated by line
// feeds; "" when the string has fewer fields or the id is unknown.
std::string_view ResourceStringField(unsigned id, int field);

}  // namespace tarnelo
