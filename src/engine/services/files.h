#pragma once
// The game's own folders and safe file access: confined names, atomic writes, deletes that never follow links.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolva {

/// A file operation failed; the text names the operation, the path and the system's reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace files {

using Path = std::filesystem::path;

/// Uses `dir` (made absolute) as the running game's data folder from now on, as the host's `--data-dir` asks;
/// empty restores the default. The choice belongs to the current runtime: the next one starts with the default.
void SetDataDirOverride(const Path& dir);
/// The per-user data folder: the override, else `$XDG_DATA_HOME/tolva`, else `~/.local/share/tolva`.
/// Always absolute and never empty; not created here.
Path DataDir();
/// The per-user cache folder: `$XDG_CACHE_HOME/tolva`, else `~/.cache/tolva`. Always absolute.
Path CacheDir();

/// `root / name` for a name that came from outside; nullopt when the name is empty, absolute, contains a `..`
/// part or a NUL, so that it cannot leave `root`.
std::optional<Path> Confine(const Path& root, std::string_view name);
/// Confine into the data folder; throws FileError for a name that would leave it.
Path InData(std::string_view name);

/// Creates the folder and its parents; throws FileError.
void CreateDirs(const Path& dir);
/// True when something (not following a final link) is at `path`.
bool Exists(const Path& path);
/// The whole file; throws FileError (also when it is missing).
std::string ReadBytes(const Path& path);
/// The whole file as UTF-8 text, without a leading byte-order mark.
std::string ReadText(const Path& path);

/// Replaces the file so that a reader sees either the old contents or the new, even across a crash: writes a
/// temporary file in the same folder, syncs it, renames it over `path` and syncs the folder. With `privateMode`
/// the file is readable by its owner only (0600). Throws FileError; the temporary file is removed on failure.
void WriteAtomic(const Path& path, std::string_view bytes, bool privateMode = false);

/// Deletes a file, or a folder with everything in it. A symbolic link is removed itself, never followed, at any
/// depth. Missing paths are fine. Throws FileError.
void RemoveAll(const Path& path);

}  // namespace files
}  // namespace tolva
