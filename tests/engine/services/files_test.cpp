/*
 * Checks the file helpers and the instance lock against the real file system, with a temp folder
 * for each test that writes. The folder tests steer DataDir and CacheDir through environment
 * variables, which EnvGuard puts back at the end of each scope. The rest cover names that try to
 * leave their folder, whole-file writes, removal that stops at links, and a lock that one holder
 * at a time can have.
 */
#include "engine/services/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/scene/runtime.h"
#include "engine/services/instance_lock.h"
#include "temp_dir.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// Sets a variable for one scope, or unsets it when the value is null, and puts the former state
// back at the end. Guards on the same variable may nest, as they unwind in reverse order.
struct EnvGuard {
  std::string name;
  // Empty means the variable was not set at all, which is restored by unsetting it and differs
  // from being set to an empty string.
  std::optional<std::string> old;
  EnvGuard(const char* n, const char* value) : name(n) {
    // Copied before the change, because setenv may overwrite or free the text that getenv points
    // to.
    if (const char* v = std::getenv(n)) old = v;
    if (value)
      ::setenv(n, value, 1);
    else
      ::unsetenv(n);
  }
  ~EnvGuard() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

}  // namespace

TEST(Files, DataFolderFollowsXdgHomeAndOverride) {
  EnvGuard home("HOME", "/home/player");
  {
    EnvGuard xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(files::DataDir(), fs::path("/xdg/data/tolva"));
  }
  {
    EnvGuard relative("XDG_DATA_HOME", "relative/data");  // relative values are ignored
    EXPECT_EQ(files::DataDir(), fs::path("/home/player/.local/share/tolva"));
    EnvGuard cache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(files::CacheDir(), fs::path("/home/player/.cache/tolva"));
  }
  {
    EnvGuard xdg("XDG_DATA_HOME", nullptr);
    {
      // The override lives as long as this Runtime, so the inner scope ends it before the last
      // check. A relative override is resolved against the current folder.
      Runtime game(std::make_unique<ManualClock>());
      files::SetDataDirOverride("some/dir");
      EXPECT_EQ(files::DataDir(), fs::current_path() / "some/dir");
    }
    EXPECT_EQ(files::DataDir(), fs::path("/home/player/.local/share/tolva")) << "the override went with its game";
  }
  // With neither HOME nor XDG_DATA_HOME to go by, the path must still not depend on the current
  // folder.
  EnvGuard noHome("HOME", nullptr);
  EXPECT_TRUE(files::DataDir().is_absolute());
}

TEST(Files, NamesFromOutsideStayInTheirFolder) {
  fs::path root = "/data";
  EXPECT_EQ(files::Confine(root, "saves/slot1.json"), fs::path("/data/saves/slot1.json"));
  // Refused are the empty name, climbing out directly or by way of a subfolder, an absolute path,
  // a name that comes back to the root itself, and one with a NUL inside. The last needs its
  // length of 3 spelled out, or the view would stop at the NUL and be a plain "a".
  for (std::string_view bad :
       std::vector<std::string_view>{"", "../x", "a/../../x", "/etc/passwd", "a/..", std::string_view("a\0b", 3)})
    EXPECT_FALSE(files::Confine(root, bad)) << bad;
  // InData reports the same kind of name by throwing, where Confine gives an empty result.
  EXPECT_THROW(files::InData("../outside"), FileError);
}

TEST(Files, TextReadsDropTheByteOrderMark) {
  test::TempDir t;
  // The three bytes EF BB BF are the UTF-8 byte order mark. ReadText drops them and ReadBytes
  // gives the file as it is.
  files::WriteAtomic(t.path / "a.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(files::ReadText(t.path / "a.txt"), "hello");
  EXPECT_EQ(files::ReadBytes(t.path / "a.txt"), "\xEF\xBB\xBFhello");
  EXPECT_THROW(files::ReadBytes(t.path / "missing"), FileError);
}

TEST(Files, AtomicWriteReplacesWholeAndCanBePrivate) {
  test::TempDir t;
  fs::path f = t.path / "s.json";
  files::WriteAtomic(f, "old");
  // The file already exists from the first write, so this also shows that the private mode holds
  // for a replacement and not just for a new file.
  files::WriteAtomic(f, "new contents", true);
  EXPECT_EQ(files::ReadBytes(f), "new contents");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  // The mask leaves the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
  // Missing parent folders are not created; the write fails.
  EXPECT_THROW(files::WriteAtomic(t.path / "no/such/dir/x", "x"), FileError);
}

TEST(Files, RemoveAllNeverFollowsLinks) {
  test::TempDir t;
  fs::create_directories(t.path / "outside");
  std::ofstream(t.path / "outside/keep.txt") << "precious";
  fs::create_directories(t.path / "tree/sub/deeper");
  std::ofstream(t.path / "tree/sub/deeper/f.txt") << "x";
  // Both links sit inside the tree to be removed and point outside it, so a walk that followed
  // them would delete keep.txt.
  fs::create_directory_symlink(t.path / "outside", t.path / "tree/sub/link-to-dir");
  fs::create_symlink(t.path / "outside/keep.txt", t.path / "tree/link-to-file");

  files::RemoveAll(t.path / "tree");
  EXPECT_FALSE(files::Exists(t.path / "tree"));
  EXPECT_TRUE(fs::exists(t.path / "outside/keep.txt"));

  fs::create_directory_symlink(t.path / "outside", t.path / "top-link");
  files::RemoveAll(t.path / "top-link");  // the link goes, its target stays whole
  EXPECT_FALSE(files::Exists(t.path / "top-link"));
  EXPECT_TRUE(fs::exists(t.path / "outside/keep.txt"));
  // Removing what is not there counts as done.
  EXPECT_NO_THROW(files::RemoveAll(t.path / "missing"));
}

TEST(InstanceLock, SecondHolderOfTheSameFolderIsRefused) {
  test::TempDir t;
  InstanceLock first, second;
  ASSERT_EQ(first.Acquire(t.path / "data"), InstanceLock::Result::Acquired);
  // flock locks belong to open file descriptions, so a second open in this process stands for a second process.
  EXPECT_EQ(second.Acquire(t.path / "data"), InstanceLock::Result::AlreadyRunning);
  // A refused attempt leaves the object without the lock, so it can try again once the first
  // holder lets go.
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Acquire(t.path / "data"), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, HeldAcrossAFork) {
  test::TempDir t;
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(t.path), InstanceLock::Result::Acquired);
  // The child inherits the parent's open lock file, but its own Acquire opens the file anew and
  // must be refused. It leaves through _exit with the answer as its status, so no destructor runs
  // there to drop the inherited lock or delete the temp folder.
  pid_t child = ::fork();
  if (child == 0) {
    InstanceLock other;
    ::_exit(other.Acquire(t.path) == InstanceLock::Result::AlreadyRunning ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
