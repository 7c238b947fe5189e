// The program's string table and the ids it is looked up by. Texts are
// UTF-8; a command prompt holds the status-bar prompt and the short tip,
// separated by a line feed, and document string 128 holds seven such fields.
#pragma once

#include <string_view>

namespace tarnelo {

// Menu, shortcuts, application icon and document string share this id.
inline constexpr unsigned kIdrMainframe = 128;
inline constexpr unsigned kIdrDocument = 129;  // the document icon

inline constexpr unsigned kIdsAppName = 0xE000;
inline constexpr unsigned kIdsIdleMessage = 0xE001;

// Commands. They double as menu and event ids: all lie above the toolkit's
// stock range, so none brings a stock label or shortcut with it.
inline constexpr unsigned kIdFileNew = 0xE100;
inline constexpr unsigned kIdFileOpen = 0xE101;
inline constexpr unsigned kIdFileClose = 0xE102;
inline constexpr unsigned kIdFileSave = 0xE103;
inline constexpr unsigned kIdFileSaveAs = 0xE104;
inline constexpr unsigned kIdFileMruFile1 = 0xE110;
inline constexpr unsigned kIdFileMruLast = 0xE11F;  // sixteen entries
inline constexpr unsigned kIdEditClear = 0xE120;
inline constexpr unsigned kIdEditClearAll = 0xE121;
inline constexpr unsigned kIdEditCopy = 0xE122;
inline constexpr unsigned kIdEditCut = 0xE123;
inline constexpr unsigned kIdEditFind = 0xE124;
inline constexpr unsigned kIdEditPaste = 0xE125;
inline constexpr unsigned kIdEditRepeat = 0xE128;
inline constexpr unsigned kIdEditReplace = 0xE129;
inline constexpr unsigned kIdEditSelectAll = 0xE12A;
inline constexpr unsigned kIdEditUndo = 0xE12B;
inline constexpr unsigned kIdEditRedo = 0xE12C;
inline constexpr unsigned kIdWindowSplit = 0xE135;
inline constexpr unsigned kIdAppAbout = 0xE140;
inline constexpr unsigned kIdAppExit = 0xE141;
inline constexpr unsigned kIdNextPane = 0xE150;
inline constexpr unsigned kIdPrevPane = 0xE151;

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

// Fields of document string 128, in the order they are stored.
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

// The whole text of string `id`; "" for an id the table does not hold.
std::string_view ResourceString(unsigned id);

// Field `field` (from 0) of string `id`, fields being separated by line
// feeds; "" when the string has fewer fields or the id is unknown.
std::string_view ResourceStringField(unsigned id, int field);

}  // namespace tarnelo
