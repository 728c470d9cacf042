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
  if (options.checkContent) return tolva::RunContentCheck(options.contentDir, std::cout, std::cerr);
  return tolva::RunGame(options);
}
