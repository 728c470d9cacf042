#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolva {

struct NodeEntry;

/// A parsed content document: scalars, sequences and mappings (in file order), each knowing where it stood.
struct Node {
  enum class Type { Null, Scalar, Sequence, Mapping };
  Type type = Type::Null;
  std::string text;  // scalars
  bool quoted = false;
  std::vector<Node> items;         // sequences
  std::vector<NodeEntry> entries;  // mappings, keys in order
  std::shared_ptr<const std::string> file;
  int line = 0;

  /// A scalar, placed where `at` stands for messages.
  static Node Scalar(std::string text, const Node* at = nullptr);

  bool IsNull() const { return type == Type::Null; }
  bool IsScalar() const { return type == Type::Scalar; }
  bool IsSequence() const { return type == Type::Sequence; }
  bool IsMapping() const { return type == Type::Mapping; }
  /// The entry with this key, or null.
  const Node* Get(std::string_view key) const;
  Node* Get(std::string_view key);
  /// "file:line", for messages.
  std::string Where() const;
};

struct NodeEntry {
  std::string first;
  Node second;
};

inline Node Node::Scalar(std::string text, const Node* at) {
  Node n;
  n.type = Type::Scalar;
  n.text = std::move(text);
  if (at) {
    n.file = at->file;
    n.line = at->line;
  }
  return n;
}

/// A mistake in a content file; the message starts with file and line.
class ContentError : public std::runtime_error {
 public:
  ContentError(const Node& at, const std::string& message) : std::runtime_error(at.Where() + ": " + message) {}
  explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

/// Parses YAML text. Throws ContentError naming `fileName` and the line.
Node ParseYaml(std::string_view text, const std::string& fileName);
/// Reads and parses a file.
Node ParseYamlFile(const std::string& path);

}  // namespace tolva
