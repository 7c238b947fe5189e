// The desktop program's entry point: the toolkit creates the one
// application object and runs its start-up and message loop. --help,
// --version and wrong usage are answered before the toolkit starts, so
// they need no display.
#include <cstdio>
#include <string>
#include <vector>

#include "app/info_options.h"
#include "app/tarnelo.h"
#include "platform/command_line.h"

wxIMPLEMENT_APP_NO_MAIN(tarnelo::CTarneloApp);

int main(int argc, char** argv) {
  if (int status = 0; tarnelo::AnswerInfoOption(argc, argv, &status)) return status;
  if (std::string err; !tarnelo::CheckDesktopArguments(std::vector<std::string>(argv, argv + argc), &err)) {
    std::fprintf(stderr, "tarnelo: %s\nPruebe «tarnelo --help» para más información.\n", err.c_str());
    return 2;
  }
  return tarnelo::AfxWinMain(argc, argv);
}
