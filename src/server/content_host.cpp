/*
 * Loads the manifest's files into memory and names each by the SHA-256 of its bytes. Load checks
 * every path through Inside and hashes what it read; Address and CdnJson build the URLs from those
 * hashes, and Find resolves the part after "content/" back to a file.
 */
#include "server/content_host.h"

#include "engine/services/files.h"
#include "engine/services/json.h"
#include "server/secrets.h"

namespace tolva::server {

namespace {

// Extensions compare case-sensitively: "a.JSON" is served as plain bytes.
std::string TypeOfFile(const std::filesystem::path& p) {
  auto ext = p.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".csv") return "text/csv; charset=utf-8";
  if (ext == ".tsv") return "text/tab-separated-values; charset=utf-8";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

/// The file that the manifest's name leads to, links followed, when it is a regular file inside `root`: a link
/// out of the content folder, or a folder on the way that leads out, is refused.
std::filesystem::path Inside(const std::filesystem::path& folder, const std::string& relative,
                             const std::filesystem::path& root) {
  auto path = files::Confine(folder, relative);
  if (!path) throw FileError("content file " + relative + " lies outside " + folder.string());
  std::error_code realError, rootError;
  const auto real = std::filesystem::canonical(*path, realError);
  const auto top = std::filesystem::canonical(root, rootError);
  if (realError || rootError) throw FileError("content file " + relative + " cannot be found in " + root.string());
  const auto below = real.lexically_relative(top);
  if (below.empty() || *below.begin() == "..")
    throw FileError("content file " + relative + " lies outside " + root.string());
  if (!std::filesystem::is_regular_file(real)) throw FileError("content file " + relative + " is not a regular file");
  return real;
}

}  // namespace

void ContentHost::Load(const std::filesystem::path& folder, const std::map<std::string, std::string>& manifest,
                       const std::filesystem::path& root) {
  std::vector<File> loaded;
  for (auto& [kind, relative] : manifest) {
    const auto path = Inside(folder, relative, root);
    // Served under the manifest's name, whatever the file it leads to is called.
    const std::string name = std::filesystem::path(relative).filename().string();
    File f{kind, name, "", files::ReadBytes(path), TypeOfFile(name)};
    f.sha256 = Sha256Hex(f.bytes);
    loaded.push_back(std::move(f));
  }
  // Replaced only after every file has loaded, so a throw above keeps the old set; pointers from
  // Find do not survive this.
  files_ = std::move(loaded);
}

std::string ContentHost::Address(std::string_view kind) const {
  for (auto& f : files_)
    if (f.kind == kind) return "content/" + f.sha256 + "/" + f.name;
  return "";
}

std::string ContentHost::CdnJson(std::string_view baseUrl) const {
  std::map<std::string, std::string> urls;
  std::string base(baseUrl);
  while (base.ends_with('/')) base.pop_back();
  for (auto& f : files_) urls[f.kind] = base + "/" + Address(f.kind);
  return ToJson(urls, {.compact = true});
}

const ContentHost::File* ContentHost::Find(std::string_view hashAndName) const {
  // The length test makes hash, slash and name cover the whole string: 64 + 1 + 9 = 74 characters
  // for "loca.json". Without it a further folder between hash and name would match too, and a bare
  // hash would be indexed past its end.
  for (auto& f : files_)
    if (hashAndName.size() == f.sha256.size() + 1 + f.name.size() && hashAndName.starts_with(f.sha256) &&
        hashAndName[f.sha256.size()] == '/' && hashAndName.ends_with(f.name))
      return &f;
  return nullptr;
}

}  // namespace tolva::server
