/*
 * Finds the data and cache folders, and reads, replaces and deletes files. DataDir prefers the
 * override over the XDG folder, and InData joins a checked name to it. Writes go to a temporary
 * file that is then renamed over the target, while deletion walks down open folder descriptors
 * instead of full paths.
 */
#include "engine/services/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/scene/runtime.h"

namespace tolva::files {

namespace {

/// The data folder the game was told to use: each runtime keeps its own, so that the next one (a restarted game,
/// the next test) starts with the default; code that runs with no runtime shares one.
struct DataDirOverride : RuntimeService {
  std::mutex mutex;
  Path dir;
};
DataDirOverride& Override() {
  static DataDirOverride outside;
  return Runtime::HasCurrent() ? Runtime::Current().Service<DataDirOverride>() : outside;
}

// The reason comes from errno as it stands now, so this fits only a system call that has just
// failed.
[[noreturn]] void Fail(std::string_view what, const Path& path) {
  throw FileError(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
}

Path HomeDir() {
  // A relative HOME is passed over like a missing one, and the password database is asked next.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  // No home at all (a bare service account): a private folder in the temporary area still works.
  return std::filesystem::temp_directory_path() / ("tolva-home-" + std::to_string(::getuid()));
}

/// The XDG variable when it holds an absolute path (relative values are ignored, as XDG asks), else the fallback.
Path XdgDir(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return Path(v) / "tolva";
  return HomeDir() / fallback / "tolva";
}

// Closes its descriptor on every way out, including a throw from Fail; -1 means there is nothing
// to close.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void WriteAll(int fd, std::string_view bytes, const Path& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot write", path);
    // A write may take fewer bytes than offered: if 60 of 100 go out, the next round offers the
    // remaining 40.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void SyncFolder(const Path& dir) {
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0 || ::fsync(d.fd) != 0) Fail("cannot sync folder", dir);
}

// The process id separates processes and the counter separates calls within one: for "a/save" in
// process 42 the first name is "a/.save.tmp-42-1". Staying in the target's folder keeps the later
// rename on one filesystem.
Path TempNameFor(const Path& path) {
  static std::atomic<unsigned> counter{0};
  return path.parent_path() /
         ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

void RemoveEntry(int parentFd, const char* name, const Path& shown);

// Takes over `dirFd`: closedir closes it along with the stream, so the caller must not close it
// again.
void RemoveChildren(int dirFd, const Path& shown) {
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    Fail("cannot list", shown);
  }
  while (dirent* e = ::readdir(d)) {
    // Following these two entries would lead back into this folder or up into its parent.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    try {
      RemoveEntry(::dirfd(d), e->d_name, shown / e->d_name);
    } catch (...) {
      ::closedir(d);
      // The first failure ends the whole deletion; entries already removed stay gone.
      throw;
    }
  }
  ::closedir(d);
}

void RemoveEntry(int parentFd, const char* name, const Path& shown) {
  struct stat st;
  // A symbolic link is inspected as itself, so it is unlinked below and its target stays.
  if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    Fail("cannot inspect", shown);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(parentFd, name, 0) != 0 && errno != ENOENT) Fail("cannot delete", shown);
    return;
  }
  // O_NOFOLLOW: a folder swapped for a link between the stat and the open is refused, not entered.
  int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail("cannot open folder", shown);
  // Children go first, since a folder can only be removed once empty.
  RemoveChildren(fd, shown);
  if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) Fail("cannot delete folder", shown);
}

}  // namespace

void SetDataDirOverride(const Path& dir) {
  DataDirOverride& o = Override();
  std::lock_guard lock(o.mutex);
  // Made absolute now, so a later change of working directory does not move it. An empty path
  // brings back the default.
  o.dir = dir.empty() ? Path() : std::filesystem::absolute(dir).lexically_normal();
}

Path DataDir() {
  {
    DataDirOverride& o = Override();
    std::lock_guard lock(o.mutex);
    if (!o.dir.empty()) return o.dir;
  }
  return XdgDir("XDG_DATA_HOME", ".local/share");
}

Path CacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

std::optional<Path> Confine(const Path& root, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  Path rel(name);
  if (rel.is_absolute() || rel.has_root_path()) return std::nullopt;
  // Whole parts are compared, so "a..b" passes while "a/../b" is refused, even though it would end
  // up inside the root.
  for (const Path& part : rel)
    if (part == "..") return std::nullopt;
  return root / rel;
}

Path InData(std::string_view name) {
  auto p = Confine(DataDir(), name);
  if (!p) throw FileError("name would leave the data folder: " + std::string(name));
  return *p;
}

void CreateDirs(const Path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw FileError("cannot create folder " + dir.string() + ": " + ec.message());
}

bool Exists(const Path& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ReadBytes(const Path& path) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) Fail("cannot open", path);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", path);
    if (n == 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

std::string ReadText(const Path& path) {
  std::string text = ReadBytes(path);
  // Drops a leading UTF-8 byte order mark, which would otherwise show up as part of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

void WriteAtomic(const Path& path, std::string_view bytes, bool privateMode) {
  Path temp = TempNameFor(path);
  mode_t mode = privateMode ? 0600 : 0644;
  // O_EXCL makes the open fail if the name is taken, so no existing file is written into.
  Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode)};
  if (f.fd < 0) Fail("cannot create", temp);
  try {
    // The umask may only narrow the mode; a private file is made private whatever the umask says.
    if (privateMode && ::fchmod(f.fd, 0600) != 0) Fail("cannot set mode of", temp);
    WriteAll(f.fd, bytes, temp);
    // The content must reach the disk before the rename, or a crash could leave the new name on
    // incomplete data.
    if (::fsync(f.fd) != 0) Fail("cannot sync", temp);
    ::close(f.fd);
    // Keeps the destructor from closing the same number twice, which might by then belong to
    // another file.
    f.fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail("cannot replace", path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // Makes the rename itself durable; if this throws, the new content is already in place.
  SyncFolder(path.has_parent_path() ? path.parent_path() : Path("."));
}

void RemoveAll(const Path& path) {
  Path clean = path.lexically_normal();
  if (!clean.has_filename()) clean = clean.parent_path();  // "dir/" names the folder itself
  Path parent = clean.has_parent_path() ? clean.parent_path() : Path(".");
  Fd p{::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (p.fd < 0) {
    // With no parent folder there is nothing to delete, which counts as success.
    if (errno == ENOENT) return;
    Fail("cannot open folder", parent);
  }
  RemoveEntry(p.fd, clean.filename().c_str(), clean);
}

}  // namespace tolva::files
