/*
 * Turns YAML text into a tree of Node values by pulling libyaml events one at a time and recursing
 * into each sequence or mapping. Nodes share one file name and keep their own line, so that later
 * complaints about content can point at the source. Whatever cannot be accepted ends the parse
 * with a ContentError, and no partial tree comes back.
 */
#include <yaml.h>

#include <fstream>
#include <sstream>

#include "engine/content/node.h"

namespace tolva {

// A linear scan by exact text; the pointer leads into this node's own entries and lasts no longer
// than they do.
const Node* Node::Get(std::string_view key) const {
  for (auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

Node* Node::Get(std::string_view key) {
  for (auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

std::string Node::Where() const { return (file ? *file : std::string("<text>")) + ":" + std::to_string(line); }

namespace {

class Parser {
 public:
  Parser(std::string_view text, const std::string& name) : file_(std::make_shared<std::string>(name)) {
    yaml_parser_initialize(&parser_);
    // libyaml reads from the caller's buffer without copying it, so `text` must outlive the
    // parser.
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~Parser() { yaml_parser_delete(&parser_); }

  Node Document() {
    Expect(YAML_STREAM_START_EVENT);
    yaml_event_t e = Next();
    if (e.type == YAML_STREAM_END_EVENT) {
      yaml_event_delete(&e);
      Node empty;
      empty.file = file_;
      empty.line = 1;
      return empty;
    }
    if (e.type != YAML_DOCUMENT_START_EVENT) Fail(e, "expected a document");
    yaml_event_delete(&e);
    Node root = Value(Next(), 0);
    yaml_event_t end = Next();
    if (end.type != YAML_DOCUMENT_END_EVENT) Fail(end, "only one document a file");
    yaml_event_delete(&end);
    return root;
  }

 private:
  static constexpr int kMaxDepth = 64;

  // The caller owns the event and must delete it or pass it on to Value or Fail. libyaml counts
  // lines from 0, hence the + 1.
  yaml_event_t Next() {
    yaml_event_t e;
    if (!yaml_parser_parse(&parser_, &e)) {
      std::string problem = parser_.problem ? parser_.problem : "syntax error";
      int line = static_cast<int>(parser_.problem_mark.line) + 1;
      throw ContentError(*file_ + ":" + std::to_string(line) + ": " + problem);
    }
    return e;
  }
  void Expect(yaml_event_type_t type) {
    yaml_event_t e = Next();
    if (e.type != type) Fail(e, "unexpected structure");
    yaml_event_delete(&e);
  }
  [[noreturn]] void Fail(yaml_event_t& e, const std::string& what) {
    // Read before the delete, which clears the event.
    int line = static_cast<int>(e.start_mark.line) + 1;
    yaml_event_delete(&e);
    throw ContentError(*file_ + ":" + std::to_string(line) + ": " + what);
  }

  // Takes ownership of `e`.
  Node Value(yaml_event_t e, int depth) {
    // Bounds the recursion: the root is depth 0, so a value inside 64 nested lists still passes
    // and one inside 65 fails.
    if (depth > kMaxDepth) Fail(e, "nested too deeply");
    Node n;
    n.file = file_;
    n.line = static_cast<int>(e.start_mark.line) + 1;
    switch (e.type) {
      case YAML_SCALAR_EVENT: {
        n.text.assign(reinterpret_cast<char*>(e.data.scalar.value), e.data.scalar.length);
        n.quoted = e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE;
        // Only unquoted text can be null: ~ gives Null, while "~" in quotes stays a Scalar.
        bool plainNull = !n.quoted && (n.text.empty() || n.text == "~" || n.text == "null");
        n.type = plainNull ? Node::Type::Null : Node::Type::Scalar;
        yaml_event_delete(&e);
        return n;
      }
      case YAML_SEQUENCE_START_EVENT: {
        yaml_event_delete(&e);
        n.type = Node::Type::Sequence;
        for (;;) {
          yaml_event_t item = Next();
          if (item.type == YAML_SEQUENCE_END_EVENT) {
            yaml_event_delete(&item);
            return n;
          }
          n.items.push_back(Value(item, depth + 1));
        }
      }
      case YAML_MAPPING_START_EVENT: {
        yaml_event_delete(&e);
        n.type = Node::Type::Mapping;
        for (;;) {
          yaml_event_t k = Next();
          if (k.type == YAML_MAPPING_END_EVENT) {
            yaml_event_delete(&k);
            return n;
          }
          if (k.type != YAML_SCALAR_EVENT) Fail(k, "keys must be plain words");
          Node key = Value(k, depth + 1);
          // Only the text is compared, so a and "a" clash.
          if (n.Get(key.text)) throw ContentError(key, "the key \"" + key.text + "\" appears twice");
          Node value = Value(Next(), depth + 1);
          n.entries.emplace_back(std::move(key.text), std::move(value));
        }
      }
      case YAML_ALIAS_EVENT: Fail(e, "anchors and aliases are not used in content; use a template");
      default: Fail(e, "unexpected structure");
    }
  }

  yaml_parser_t parser_;
  // Shared with the nodes, which outlive the parser.
  std::shared_ptr<std::string> file_;
};

}  // namespace

Node ParseYaml(std::string_view text, const std::string& fileName) { return Parser(text, fileName).Document(); }

Node ParseYamlFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseYaml(ss.str(), path);
}

}  // namespace tolva
