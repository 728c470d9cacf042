# Fuzz builds: with TOLVA_FUZZ on, every target is compiled with coverage feedback for libFuzzer and with the
# address and undefined-behaviour sanitizers, so the fuzz targets see inside the engine. Off by default.
option(TOLVA_FUZZ "Build the libFuzzer targets under tests/fuzz (instruments the whole build)" OFF)
set(TOLVA_FUZZ_ACTIVE OFF)
if(TOLVA_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
  ]] TOLVA_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TOLVA_HAVE_LIBFUZZER)
    set(TOLVA_FUZZ_ACTIVE ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  else()
    message(WARNING "TOLVA_FUZZ is on but ${CMAKE_CXX_COMPILER_ID} has no libFuzzer; the fuzz targets are skipped")
  endif()
endif()
