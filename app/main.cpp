// The desktop program's entry point: the toolkit creates the one
// application object and runs its start-up and message loop.
#include "app/info_options.h"
#include "app/tarnelo.h"

wxIMPLEMENT_APP_NO_MAIN(tarnelo::CTarneloApp);

int main(int argc, char** argv) {
  if (int status = 0; tarnelo::AnswerInfoOption(argc, argv, &status)) return status;
  return tarnelo::AfxWinMain(argc, argv);
}
