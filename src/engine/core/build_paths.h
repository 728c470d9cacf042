#pragma once
#include <filesystem>

// The folders the build knows: the source tree (whose content folder the game and its tests read), the calculated
// resources and the server program. One source that the build writes defines them, so that no other compile names
// a folder and a checkout in another folder finds its compiles in the compiler cache.
namespace tolva::build_paths {
std::filesystem::path SourceDir();
std::filesystem::path ResourceDir();
std::filesystem::path ServerExe();
}  // namespace tolva::build_paths
