// The system's error numbers in Spanish. The C library speaks the process's
// locale, English under LANG=C, and the programs never set one (a locale
// would also change how numbers are written); so every error number either
// program can meet has its text here, and any other takes the C library's
// Spanish catalogue when the machine has one, or its number and name.
#pragma once

#include <string>

namespace tarnelo {

// A clause in lower case without a final stop: "el archivo o la carpeta no
// existe".
std::string SystemErrorText(int error_number);

}  // namespace tarnelo
