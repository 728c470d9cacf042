# Third-party libraries. Their headers stay in the few sources that wrap them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(fmt REQUIRED)
find_package(boost_json 1.81 REQUIRED CONFIG)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

add_library(tolva_thirdparty INTERFACE)
add_library(tolva::thirdparty ALIAS tolva_thirdparty)
target_link_libraries(tolva_thirdparty INTERFACE PkgConfig::SDL2 PkgConfig::YAML PkgConfig::CURL PkgConfig::ZLIB
                      PkgConfig::SODIUM fmt::fmt Boost::json Threads::Threads)

# Navigation meshes. The package ships no CMake or pkg-config files, so it is found by hand.
find_path(DETOUR_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
add_library(tolva_detour INTERFACE)
target_include_directories(tolva_detour SYSTEM INTERFACE ${DETOUR_INCLUDE_DIR})
target_link_libraries(tolva_detour INTERFACE ${DETOUR_LIBRARY})
target_link_libraries(tolva_thirdparty INTERFACE tolva_detour)
