#include <unistd.h>

#include <iostream>

#include "app/content_check.h"
#include "app/host.h"
#include "app/options.h"

int main(int argc, char** argv) {
  tolva::Options options;
  std::string message;
  if (auto status = tolva::ParseOptions(argc, argv, options, message)) {
    (*status == 0 ? std::cout : std::cerr) << message;
    return *status;
  }
  if (options.checkContent) return tolva::RunContentCheck(options.contentDir, std::cout, std::cerr, options.report);
  tolva::log::SetConsoleLevel(options.ConsoleLevel());
  bool restart = false;
  int status = tolva::RunGame(options, &restart);
  if (!restart) return status;
  // Everything is closed and saved: start afresh as the same program with the same command line.
  execv("/proc/self/exe", argv);
  std::cerr << "restarting failed; start the game again\n";
  return status;
}
