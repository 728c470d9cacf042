/*
 * Gives a test a folder of its own, named after the test and the process, for as long as the
 * object lives.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tolva::test {

/// A fresh folder for one test, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  // Only usable while a test runs, because outside one current_test_info() returns null.
  TempDir() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() /
           ("tolva-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    // Clears what an ended run with the same process id may have left.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace tolva::test
