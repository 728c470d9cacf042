#pragma once
// The content files the game downloads by URL, each at an address that holds the hash of its bytes, so that
// changed content always gets a new URL and the client's cache never serves stale bytes.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class ContentHost {
 public:
  struct File {
    std::string kind;    // "loca", "matchTactics", ...
    std::string name;    // file name, the last segment of the URL
    std::string sha256;  // of `bytes`, lower-case hexadecimal
    std::string bytes;
    std::string contentType;
  };

  /// Reads every file of the manifest (kind to a path below `folder`). Each must be, once its links are
  /// followed, a regular file inside `root` (the game's content folder, which holds `folder`). Throws FileError
  /// when one is missing or is not such a file, and then keeps what it held.
  void Load(const std::filesystem::path& folder, const std::map<std::string, std::string>& manifest,
            const std::filesystem::path& root);
  /// "content/<sha256>/<name>" for a kind; empty when the kind is unknown.
  std::string Address(std::string_view kind) const;
  /// The "cdn" part: each kind with its absolute URL below `baseUrl` ("http://localhost").
  std::string CdnJson(std::string_view baseUrl) const;
  /// The file at "<sha256>/<name>", or null.
  const File* Find(std::string_view hashAndName) const;
  const std::vector<File>& Files() const { return files_; }

 private:
  std::vector<File> files_;
};

}  // namespace tolva::server
