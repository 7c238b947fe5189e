// Message boxes with the application's name as their caption.
#pragma once

#include <string_view>

class wxWindow;

namespace tarnelo {

enum class MessageKind { kWarning, kError, kInformation };
enum class SaveAnswer { kYes, kNo, kCancel };

void AfxMessageBox(std::string_view utf8_text, MessageKind kind = MessageKind::kWarning);
SaveAnswer AfxAskYesNoCancel(std::string_view utf8_text);
// A question of Sí and No; true for Sí. With `default_no`, Return answers No.
bool AfxAskYesNo(std::string_view utf8_text, bool default_no);

}  // namespace tarnelo
