# One static library per folder of src/, holding every source below it.
set(TOLVA_LAYERS "" CACHE INTERNAL "")

function(tolva_layer name)
  cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep ${L_LINKS})
    if(dep IN_LIST TOLVA_LAYERS)
      # Whole archives everywhere, so classes that only scenes name are kept by the linker.
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(TARGET tolva_pch)
    target_precompile_headers(${name} REUSE_FROM tolva_pch)
  endif()
  set(TOLVA_LAYERS ${TOLVA_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# Standard headers every layer uses, compiled once.
add_library(tolva_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_precompile_headers(tolva_pch PRIVATE <algorithm> <cstdint> <functional> <memory> <optional> <string>
                          <string_view> <unordered_map> <vector> <coroutine> <fmt/format.h>)
target_link_libraries(tolva_pch PUBLIC tolva::thirdparty)
# The header itself is compiled in every build folder, never taken from the cache: it records the folder's paths.
set_target_properties(tolva_pch PROPERTIES CXX_COMPILER_LAUNCHER
                      "${CMAKE_COMMAND};-E;env;TOLVA_SOURCE_ROOT=${PROJECT_SOURCE_DIR};${PROJECT_SOURCE_DIR}/cmake/pch_launcher.sh")

# Links every layer whole, so that classes only scenes name (and so only their registration refers to)
# are kept by the linker.
function(tolva_link_layers target)
  foreach(layer ${TOLVA_LAYERS})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  endforeach()
endfunction()
