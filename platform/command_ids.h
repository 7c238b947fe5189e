// The framework's command ids, and the toolkit's ids for them. The commands
// are numbered from 0xE000, but wx takes menu ids below 0x7FFF only; each
// command is known to the toolkit by its number less 0x8000 (0x6000 to
// 0x6FFF), which no stock id or control id of the program uses, so none
// brings a stock label or shortcut with it.
#pragma once

namespace tarnelo {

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

inline constexpr unsigned kCommandIdOffset = 0x8000;

constexpr int WxIdOfCommand(unsigned command) {
  return command >= kCommandIdOffset ? static_cast<int>(command - kCommandIdOffset)
                                     : static_cast<int>(command);
}

constexpr unsigned CommandOfWxId(int id) {
  return id >= 0x6000 && id < 0x7000 ? static_cast<unsigned>(id) + kCommandIdOffset
                                     : static_cast<unsigned>(id);
}

}  // namespace tarnelo
