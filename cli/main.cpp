// tarnelo-cli: the window's encode request for scripts and big files.
#include "cli/run.h"

int main(int argc, char** argv) { return tarnelo::cli::Run(argc, argv); }
