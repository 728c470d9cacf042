/*
 * Appends whole lines to a size-bounded log and moves the current file aside before a line would
 * push it past the bound. Each append opens, writes and closes the file itself, so no descriptor
 * is held between calls. System call failures surface as exceptions that carry the errno text.
 */
#include "services/analytics/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tolva {

namespace {
[[noreturn]] void Fail(const char* what, const files::Path& p) {
  throw FileError(std::string(what) + " " + p.string() + ": " + std::strerror(errno));
}

size_t SizeOf(const files::Path& p) {
  std::error_code ec;
  auto n = std::filesystem::file_size(p, ec);
  return ec ? 0 : static_cast<size_t>(n);
}

// One write may take only part of the bytes, so the loop drops what went out and continues; an
// interrupted call is retried.
void WriteAll(int fd, std::string_view bytes, const files::Path& p) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot append to", p);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}
}  // namespace

files::Path BoundedFile::OlderPath() const { return files::Path(path_.string() + ".1"); }

void BoundedFile::Rotate() {
  if (std::rename(path_.c_str(), OlderPath().c_str()) != 0 && errno != ENOENT) Fail("cannot rotate", path_);
}

bool BoundedFile::Append(std::string_view line) {
  std::string whole = std::string(line) + "\n";
  if (whole.size() > maxBytes_) return false;
  files::CreateDirs(path_.parent_path());
  ::chmod(path_.parent_path().c_str(), 0700);
  // With a bound of 100, a 90-byte file still takes 9 characters plus the break.
  if (SizeOf(path_) + whole.size() > maxBytes_) Rotate();
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail("cannot open", path_);
  try {
    WriteAll(fd, whole, path_);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return true;
}

}  // namespace tolva
