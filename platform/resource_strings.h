// The strings the framework looks up by id in the program's string table,
// which the program registers at start-up: the string ids the framework
// knows, the fields of a document string and of a command prompt (the
// status-bar prompt, then the short tip, separated by a line feed), and
// the lookup itself. A command's prompt has the command's id.
#pragma once

#include <string_view>

namespace tarnelo {

inline constexpr unsigned kIdsAppName = 0xE000;
inline constexpr unsigned kIdsIdleMessage = 0xE001;

// Keyboard state indicators.
inline constexpr unsigned kIdIndicatorExt = 0xE700;
inline constexpr unsigned kIdIndicatorCaps = 0xE701;
inline constexpr unsigned kIdIndicatorNum = 0xE702;
inline constexpr unsigned kIdIndicatorScroll = 0xE703;
inline constexpr unsigned kIdIndicatorOverwrite = 0xE704;
inline constexpr unsigned kIdIndicatorRecord = 0xE705;

// Window-menu prompts.
inline constexpr unsigned kIdsScSize = 0xEF00;
inline constexpr unsigned kIdsScMove = 0xEF01;
inline constexpr unsigned kIdsScMinimize = 0xEF02;
inline constexpr unsigned kIdsScMaximize = 0xEF03;
inline constexpr unsigned kIdsScNextWindow = 0xEF04;
inline constexpr unsigned kIdsScPrevWindow = 0xEF05;
inline constexpr unsigned kIdsScClose = 0xEF06;
inline constexpr unsigned kIdsScRestore = 0xEF12;
inline constexpr unsigned kIdsScTaskList = 0xEF13;

// Fields of a template's document string, in the order they are stored.
enum DocStringField : int {
  kDocWindowTitle = 0,
  kDocName = 1,
  kDocNewName = 2,
  kDocFilterName = 3,
  kDocFilterExt = 4,
  kDocRegFileTypeId = 5,
  kDocRegFileTypeName = 6,
};

// Fields of a command prompt.
inline constexpr int kPromptStatus = 0;
inline constexpr int kPromptTip = 1;

// Field `field` (from 0) of string `id`; "" when the string has no such
// field or the table has no such string.
using StringTableLookup = std::string_view (*)(unsigned id, int field);

void RegisterStringTable(StringTableLookup lookup);

// Field `field` of the program's string `id`; "" while no table is
// registered.
std::string_view ResourceText(unsigned id, int field = 0);

}  // namespace tarnelo
