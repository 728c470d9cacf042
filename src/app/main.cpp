#include <unistd.h>
#if defined(__GLIBC__) && !defined(TOLVA_JEMALLOC)
#include <malloc.h>
#endif

#include <iostream>

#include "app/content_check.h"
#include "app/host.h"
#include "app/options.h"

#ifdef TOLVA_JEMALLOC
// The allocator's settings, read before the first allocation. Two arenas serve one player's game: the bundled
// server's worker threads would otherwise each get one, and every arena keeps the pages it last used. Emptied
// pages go back to the system after a second rather than ten, so a screen that let go of its objects is not
// followed by seconds of memory held for nothing.
extern "C" const char* malloc_conf = "narenas:2,dirty_decay_ms:1000";
#endif

int main(int argc, char** argv) {
  tolva::Options options;
  std::string message;
  if (auto status = tolva::ParseOptions(argc, argv, options, message)) {
    (*status == 0 ? std::cout : std::cerr) << message;
    return *status;
  }
  tolva::log::SetConsoleLevel(options.ConsoleLevel());
  if (options.checkContent) return tolva::RunContentCheck(options.contentDir, std::cout, std::cerr, options.report);
#if defined(__GLIBC__) && !defined(TOLVA_JEMALLOC)
  // Rasterised art and text come and go in blocks of tens of kilobytes and more. A fixed bound keeps every such
  // block in a mapping of its own that goes back to the system when freed; by default the bound climbs with the
  // first large block freed and later ones stay in the heap, where what they leave is seldom returned.
  mallopt(M_MMAP_THRESHOLD, 64 << 10);
  // The bundled server answers on worker threads, and every thread that allocates would get a heap of its own,
  // each keeping what it freed. Two heaps serve one player's game; a stand-alone server is another program.
  mallopt(M_ARENA_MAX, 2);
#endif
  bool restart = false;
  int status = tolva::RunGame(options, &restart);
  if (!restart) return status;
  // Everything is closed and saved: start afresh as the same program with the same command line.
  execv("/proc/self/exe", argv);
  std::cerr << "restarting failed; start the game again\n";
  return status;
}
