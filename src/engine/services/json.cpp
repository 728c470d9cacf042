/*
 * Turns described C++ values into JSON text and back, and masks named members in JSON text.
 * Writing and reading both walk a Slot, a pointer paired with its TypeInfo, and switch on the
 * kind. A record lists its members by calling back into a Fields object: MemberWriter when
 * writing, MemberReader when reading, Zeroer when resetting. Reading parses the whole text with
 * Boost.JSON first, then fills the target in place. Errors in the text leave as JsonError, and by
 * then the target may already be partly changed.
 */
#include "engine/services/json.h"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/services/format.h"

namespace tolva {

namespace bj = boost::json;

// The base is built before `path_`, so the message still sees the whole path before it is moved
// away. "a.b" and "expected text" give "a.b: expected text".
JsonError::JsonError(std::string path, const std::string& reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(std::move(path)) {}

void AppendJsonString(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  // Runs of characters that need no escape, most of any text, are copied whole.
  size_t run = 0;
  // `run` is the start of the stretch not yet copied. For a, newline, b: at i = 1 the "a" is
  // copied, `run` becomes 2 and \n is written as an escape; the append after the loop adds "b".
  // Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is.
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
        out += buf;
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

namespace {

/// Optionals and shared handles: a value that may be absent (written as null) around an element.
bool Nullable(const TypeInfo& t) { return t.kind == Kind::Optional || (t.kind == Kind::Custom && t.element && t.has); }

// Tells which types have a JSON form. The callers treat the others differently: a record leaves
// the member out, a list writes null in its place, and a map is written as {}.
bool Writable(const TypeInfo& t) { return t.kind != Kind::Link && (t.kind != Kind::Custom || t.print || Nullable(t)); }

/// Whether two leaves of one type hold the same value; false for shapes without a plain value.
bool SameLeaf(Slot a, Slot b) {
  // Only the type of `a` is consulted, so both slots must have the same one. A false for lists,
  // records and the like means that such a member is written even when it equals its default.
  const TypeInfo& t = *a.type;
  switch (t.kind) {
    case Kind::Bool: return *static_cast<bool*>(a.ptr) == *static_cast<bool*>(b.ptr);
    case Kind::Int:
    case Kind::Enum: return t.getInt(a.ptr) == t.getInt(b.ptr);
    case Kind::Int64: return *static_cast<int64_t*>(a.ptr) == *static_cast<int64_t*>(b.ptr);
    case Kind::Float: return *static_cast<float*>(a.ptr) == *static_cast<float*>(b.ptr);
    case Kind::Double: return *static_cast<double*>(a.ptr) == *static_cast<double*>(b.ptr);
    case Kind::String: return *static_cast<std::string*>(a.ptr) == *static_cast<std::string*>(b.ptr);
    default: return false;
  }
}

// ---- writing ------------------------------------------------------------------------------------------------------

template <class F>
void Number(std::string& out, F v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinities
    return;
  }
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same value of
  // type F. This is why floats are not widened first: 0.1f gives 0.1, not 0.10000000149011612.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

template <class I>
void Integer(std::string& out, I v) {
  // A 64-bit integer needs at most 20 characters, sign included.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Appends to `out` by recursion. `depth` is the nesting level of the value being written and
// affects only the indentation. The options are held by reference and must outlive the writer.
class Writer {
 public:
  explicit Writer(const JsonWriteOptions& o) : o_(o) {}
  std::string out;

  void Value(Slot s, int depth) {
    const TypeInfo& t = *s.type;
    switch (t.kind) {
      case Kind::Bool: out += *static_cast<bool*>(s.ptr) ? "true" : "false"; break;
      case Kind::Int: Integer(out, t.getInt(s.ptr)); break;
      case Kind::Int64: Integer(out, *static_cast<int64_t*>(s.ptr)); break;
      case Kind::Float: Number(out, *static_cast<float*>(s.ptr)); break;
      case Kind::Double: Number(out, *static_cast<double*>(s.ptr)); break;
      case Kind::String: AppendJsonString(out, *static_cast<std::string*>(s.ptr)); break;
      case Kind::Enum: AppendJsonString(out, t.enumInfo->Name(t.getInt(s.ptr))); break;
      case Kind::Color: AppendJsonString(out, "#" + text::ColorHex(*static_cast<Color*>(s.ptr))); break;
      case Kind::Vec2: Floats(static_cast<float*>(s.ptr), 2); break;
      case Kind::Vec3: Floats(static_cast<float*>(s.ptr), 3); break;
      case Kind::Vec4: Floats(static_cast<float*>(s.ptr), 4); break;
      case Kind::List: List(s, depth); break;
      case Kind::Map: Map(s, depth); break;
      case Kind::Optional:
        // The held value takes the place of the optional itself, with no brackets of its own, so
        // the depth stays the same.
        if (t.has(s.ptr))
          Value(Slot{t.element, t.held(s.ptr)}, depth);
        else
          out += "null";
        break;
      case Kind::Record: Record(s, depth); break;
      case Kind::Custom:
        if (t.has && !t.has(s.ptr))
          out += "null";
        else if (Nullable(t))
          Value(Slot{t.element, t.held(s.ptr)}, depth);
        else
          AppendJsonString(out, t.print(s.ptr));
        break;
      case Kind::Link: out += "null"; break;
    }
  }

 private:
  void Floats(const float* f, int n) {
    out += '[';
    for (int i = 0; i < n; ++i) {
      if (i) out += o_.compact ? "," : ", ";
      Number(out, f[i]);
    }
    out += ']';
  }

  void Newline(int depth) {
    if (o_.compact) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }

  void Key(std::string_view k) {
    AppendJsonString(out, k);
    out += o_.compact ? ":" : ": ";
  }

  // `each` receives a callback that it must call before every element; this puts the comma and
  // line break in front. If it was not called, no line break is written either, so an empty list
  // is "[]" in both layouts.
  template <class Each>
  void Container(char open, char close, int depth, Each&& each) {
    out += open;
    bool first = true;
    each([&] {
      if (!first) out += ',';
      first = false;
      Newline(depth + 1);
    });
    if (!first) Newline(depth);
    out += close;
  }

  void List(Slot s, int depth) {
    const TypeInfo& t = *s.type;
    Container('[', ']', depth, [&](auto&& next) {
      for (size_t i = 0, n = t.size(s.ptr); i < n; ++i) {
        next();
        Slot e{t.element, t.at(s.ptr, i)};
        // An element that cannot be written still takes its place as null, so that the later ones
        // keep their index.
        if (Writable(*e.type))
          Value(e, depth + 1);
        else
          out += "null";
      }
    });
  }

  void Map(Slot s, int depth) {
    const TypeInfo& t = *s.type;
    if (!Writable(*t.element)) {
      out += "{}";
      return;
    }
    Container('{', '}', depth, [&](auto&& next) {
      t.mapEach(s.ptr, [&](const std::string& k, void* v) {
        next();
        Key(k);
        Value(Slot{t.element, v}, depth + 1);
      });
    });
  }

  // What omitDefaults leaves out for members without a default of their own. Empty strings, lists,
  // maps and records fall to false and are still written.
  bool IsDefault(Slot s) const {
    const TypeInfo& t = *s.type;
    switch (t.kind) {
      case Kind::Bool: return !*static_cast<bool*>(s.ptr);
      case Kind::Int:
      case Kind::Enum: return t.getInt(s.ptr) == 0;
      case Kind::Int64: return *static_cast<int64_t*>(s.ptr) == 0;
      case Kind::Float: return *static_cast<float*>(s.ptr) == 0;
      case Kind::Double: return *static_cast<double*>(s.ptr) == 0;
      case Kind::Optional: return !t.has(s.ptr);
      case Kind::Custom: return t.has && !t.has(s.ptr);
      default: return false;
    }
  }

  /// Writes the members as the description lists them, without collecting them first.
  struct MemberWriter : Fields {
    Writer& w;
    int depth;
    bool first = true;
    MemberWriter(Writer& writer, int d) : w(writer), depth(d) {}
    void Field(const char* name, Slot slot) override {
      // The decision falls before Member is called, so a member left out costs no comma and does
      // not change `first`.
      if (!Writable(*slot.type) || (w.o_.omitDefaults && w.IsDefault(slot))) return;
      Member(name, slot);
    }
    void FieldWithDefault(const char* name, Slot slot, Slot missing) override {
      // Compared with the member's own default instead of zero: with a default of 5, a 5 is left
      // out and a 0 is written.
      if (!Writable(*slot.type) || (w.o_.omitDefaults && SameLeaf(slot, missing))) return;
      Member(name, slot);
    }
    void Member(const char* name, Slot slot) {
      if (!first) w.out += ',';
      first = false;
      w.Newline(depth + 1);
      w.Key(name);
      w.Value(slot, depth + 1);
    }
  };

  void Record(Slot s, int depth) {
    out += '{';
    // Container does not fit here, because `describe` calls the Fields object for each member;
    // MemberWriter therefore keeps the commas itself, and its `first` tells afterwards whether the
    // braces are empty.
    MemberWriter m(*this, depth);
    s.type->describe(s.ptr, m);
    if (!m.first) Newline(depth);
    out += '}';
  }

  const JsonWriteOptions& o_;
};

// ---- reading ------------------------------------------------------------------------------------------------------

/// Where the reader is, as a chain on the stack; the text is made only when an error needs it.
struct Path {
  // Points to a Path in a calling function's frame, so a child must not outlive the call it is
  // passed to. The root is the one without a parent and adds no text.
  const Path* parent = nullptr;
  std::string_view name;  // a member, or empty for a list element
  size_t index = 0;

  // Builds from the root down: root, "items", index 2, "name" gives "items[2].name".
  std::string Text() const {
    std::string out = parent ? parent->Text() : std::string();
    if (!parent) return out;
    if (name.empty()) return out + "[" + std::to_string(index) + "]";
    return out.empty() ? std::string(name) : out + "." + std::string(name);
  }
};

[[noreturn]] void Fail(const Path& path, const std::string& reason) { throw JsonError(path.Text(), reason); }

/// The parser turns some huge exponents into infinities or NaN ("0e99999"), which JSON has neither of. A document is
/// refused for one where a number is read; the reader takes every number through here, so that it walks the
/// document once.
double FiniteDouble(const bj::value& v) {
  // Callers must have checked that the value holds a double. No path is passed in, so the error
  // carries an empty one.
  const double d = v.get_double();
  if (!std::isfinite(d)) throw JsonError("", "not JSON: a number out of range");
  return d;
}

int64_t ToInt64(const bj::value& v, const Path& path) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    // Boost.JSON keeps integers above the int64 range as uint64, so 9223372036854775808 arrives
    // here and is refused instead of wrapping to a negative number.
    if (v.get_uint64() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(path, "number out of range");
    return static_cast<int64_t>(v.get_uint64());
  }
  if (!v.is_double()) Fail(path, "expected an integer");
  // A double is exact only up to 2^53; "1e3" is fine, "9.3e18" would silently lose digits.
  double d = FiniteDouble(v);
  // 1.5 stops here, while 1e3 goes on and becomes 1000.
  if (d != std::trunc(d)) Fail(path, "expected an integer");
  if (std::fabs(d) > 9007199254740992.0) Fail(path, "number out of range");
  return static_cast<int64_t>(d);
}

double ToDouble(const bj::value& v, const Path& path) {
  if (!v.is_number()) Fail(path, "expected a number");
  return v.is_double() ? FiniteDouble(v) : v.to_number<double>();
}

// The view points into the parsed document and is valid only while that value lives unchanged.
std::string_view Text(const bj::value& v, const Path& path) {
  if (!v.is_string()) Fail(path, "expected text");
  return v.get_string();
}

// A float out of range would turn into an infinity, which the writer can only give back as null.
float ToFloat(const bj::value& v, const Path& path) {
  double d = ToDouble(v, path);
  // Tested as a double, before the cast: 1e39 is finite as a double but beyond the largest float,
  // about 3.4e38.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(path, "number out of range");
  return static_cast<float>(d);
}

void Floats(float* f, size_t n, const bj::value& v, const Path& path) {
  // The count must match exactly. Numbers are stored one by one, so a bad second number leaves the
  // first already replaced.
  if (!v.is_array() || v.get_array().size() != n) Fail(path, "expected a list of " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < n; ++i) f[i] = ToFloat(v.get_array()[i], Path{&path, {}, i});
}

/// Sets a value to the zero of its type: false, 0, member 0, empty text, list and map, null, zero members.
void Zero(Slot s);

// Resets a record through the same `describe` call that reads it. A member with its own default
// gets that default back, not zero.
struct Zeroer : Fields {
  void Field(const char*, Slot slot) override { Zero(slot); }
  void FieldWithDefault(const char*, Slot slot, Slot missing) override { slot.type->assign(slot.ptr, missing.ptr); }
};

void Zero(Slot s) {
  const TypeInfo& t = *s.type;
  switch (t.kind) {
    case Kind::Bool: *static_cast<bool*>(s.ptr) = false; break;
    case Kind::Int:
    case Kind::Enum: t.setInt(s.ptr, 0); break;
    case Kind::Int64: *static_cast<int64_t*>(s.ptr) = 0; break;
    case Kind::Float: *static_cast<float*>(s.ptr) = 0; break;
    case Kind::Double: *static_cast<double*>(s.ptr) = 0; break;
    case Kind::String: static_cast<std::string*>(s.ptr)->clear(); break;
    case Kind::Color: *static_cast<Color*>(s.ptr) = Color{0, 0, 0, 0}; break;
    case Kind::Vec2: std::fill_n(static_cast<float*>(s.ptr), 2, 0.f); break;
    case Kind::Vec3: std::fill_n(static_cast<float*>(s.ptr), 3, 0.f); break;
    case Kind::Vec4: std::fill_n(static_cast<float*>(s.ptr), 4, 0.f); break;
    case Kind::List: t.resize(s.ptr, 0); break;
    case Kind::Map:
    case Kind::Optional:
    case Kind::Custom:
      // A type without a `clear` function keeps its value, as a Link does below.
      if (t.clear) t.clear(s.ptr);
      break;
    case Kind::Record: {
      Zeroer z;
      t.describe(s.ptr, z);
      break;
    }
    case Kind::Link: break;
  }
}

// Fills the target in place and does not roll back: when a value is refused, whatever was read
// before it keeps its new content. The options are held by reference.
class Reader {
 public:
  explicit Reader(const JsonReadOptions& o) : o_(o) {}

  void Read(Slot s, const bj::value& v, const Path& path) {
    const TypeInfo& t = *s.type;
    switch (t.kind) {
      case Kind::Bool:
        if (!v.is_bool()) Fail(path, "expected true or false");
        *static_cast<bool*>(s.ptr) = v.get_bool();
        break;
      case Kind::Int: ReadInt(s, v, path); break;
      case Kind::Int64: *static_cast<int64_t*>(s.ptr) = Integer(v, path); break;
      case Kind::Float: *static_cast<float*>(s.ptr) = ToFloat(v, path); break;
      case Kind::Double: *static_cast<double*>(s.ptr) = ToDouble(v, path); break;
      case Kind::String: static_cast<std::string*>(s.ptr)->assign(Text(v, path)); break;
      case Kind::Enum: ReadEnum(s, v, path); break;
      case Kind::Color: {
        auto c = text::ParseColorHex(Text(v, path));
        if (!c) Fail(path, "expected a colour \"#rrggbbaa\"");
        *static_cast<Color*>(s.ptr) = *c;
        break;
      }
      case Kind::Vec2: Floats(static_cast<float*>(s.ptr), 2, v, path); break;
      case Kind::Vec3: Floats(static_cast<float*>(s.ptr), 3, v, path); break;
      case Kind::Vec4: Floats(static_cast<float*>(s.ptr), 4, v, path); break;
      case Kind::List: ReadList(s, v, path); break;
      case Kind::Map: ReadMap(s, v, path); break;
      case Kind::Optional: ReadHeld(s, v, path); break;
      case Kind::Record: ReadRecord(s, v, path); break;
      case Kind::Custom: {
        if (Nullable(t)) return ReadHeld(s, v, path);
        // With no `parse` function the document's value is ignored and the target stays as it was.
        if (!t.parse) break;
        // A leaf with a text form also takes numbers and booleans, as the text they are written as.
        if (v.is_double()) FiniteDouble(v);
        // A number or boolean never serializes to empty text, so an empty `scalar` below means
        // that the value must be a string. It is a named variable because `parse` gets a view into
        // it.
        std::string scalar = v.is_number() || v.is_bool() ? bj::serialize(v) : std::string();
        std::string error;
        if (!t.parse(s.ptr, scalar.empty() ? Text(v, path) : std::string_view(scalar), error))
          Fail(path, error.empty() ? "not readable" : error);
        break;
      }
      case Kind::Link: break;
    }
  }

 private:
  /// Reads each member the description lists straight from the document's object.
  struct MemberReader : Fields {
    Reader& r;
    const bj::object& o;
    const Path& path;
    // Documents mostly list their members in the order the description asks for them: the member after the
    // last one found is tried first, and only a miss there looks the name up.
    size_t next = 0;
    // A document written without its defaults lacks most members, and a lookup of a missing name reads every key
    // of a small object. The first two characters of each key, gathered as bits on the first miss, tell most of the
    // missing names apart without a lookup.
    uint64_t starts = 0;
    bool gathered = false;
    MemberReader(Reader& reader, const bj::object& object, const Path& p) : r(reader), o(object), path(p) {}
    // Compares without measuring `name` first. The '\0' test stops at a name shorter than the key,
    // and the final test rejects a longer one: key "ab" against "abc" finds 'c' where the end
    // should be.
    static bool Named(bj::string_view key, const char* name) {
      for (size_t i = 0; i < key.size(); ++i)
        if (name[i] == '\0' || name[i] != key[i]) return false;
      return name[key.size()] == '\0';
    }
    // Maps two characters to one of 64 bits: "id" gives 105 * 5 + 100 = 625, and 625 & 63 is bit
    // 49. Different pairs can share a bit, as "af" and "ba" do (both 587, bit 11), so a clear bit
    // proves a name absent but a set one proves nothing.
    static uint64_t Start(char first, char second) {
      return uint64_t{1} << ((static_cast<unsigned char>(first) * 5u + static_cast<unsigned char>(second)) & 63u);
    }
    static uint64_t StartOf(bj::string_view key) {
      return key.empty() ? Start(0, 0) : Start(key[0], key.size() > 1 ? key[1] : '\0');
    }
    // Must agree with the overload for keys, including '\0' as the second character of a
    // one-letter name; otherwise a member that is present would be taken for missing.
    static uint64_t StartOf(const char* name) { return Start(name[0], name[0] ? name[1] : '\0'); }
    // With {"a":1,"c":3} and fields a, b, c: a is found at 0 and `next` becomes 1; b is not found
    // and leaves `next` alone; c then matches at 1 without a lookup.
    const bj::value* Find(const char* name) {
      auto it = o.end();
      if (next < o.size() && Named(o.begin()[next].key(), name)) {
        it = o.begin() + next;
      } else {
        if (!gathered) {
          for (const auto& member : o) starts |= StartOf(member.key());
          gathered = true;
        }
        if (!(starts & StartOf(name))) return nullptr;
        it = o.find(name);
      }
      if (it == o.end()) return nullptr;
      // Can become o.size() after the last member, which is why the first test above checks the
      // bound.
      next = static_cast<size_t>(it - o.begin()) + 1;
      // A null member counts as missing, although `next` has moved past it. The slot then keeps
      // its value, or is reset under missingAsZero.
      return it->value().is_null() ? nullptr : &it->value();
    }
    // Without missingAsZero, a missing member leaves the slot as it was, so a document can update
    // part of a record. Document members that no field asks for are passed over without an error.
    void Field(const char* name, Slot slot) override {
      if (const bj::value* v = Find(name))
        r.Read(slot, *v, Path{&path, name});
      else if (r.o_.missingAsZero)
        Zero(slot);
    }
    void FieldWithDefault(const char* name, Slot slot, Slot missing) override {
      if (const bj::value* v = Find(name))
        r.Read(slot, *v, Path{&path, name});
      else if (r.o_.missingAsZero)
        slot.type->assign(slot.ptr, missing.ptr);
    }
  };

  void ReadHeld(Slot s, const bj::value& v, const Path& path) {
    const TypeInfo& t = *s.type;
    if (v.is_null()) return t.clear(s.ptr);
    // A value already held is read into, not replaced, so record members that the document lacks
    // can keep their content. Only an empty holder needs `emplace`.
    void* held = t.has(s.ptr) ? t.held(s.ptr) : nullptr;
    if (!held && !t.emplace) Fail(path, "a value of this type cannot be made from JSON");
    if (!held) held = t.emplace(s.ptr);
    Read(Slot{t.element, held}, v, path);
  }

  void ReadEnum(Slot s, const bj::value& v, const Path& path) {
    const TypeInfo& t = *s.type;
    // Numbers skip the name lookup; ReadInt checks only that the number can be stored, not that an
    // enum member has it.
    if (v.is_number()) return ReadInt(s, v, path);
    auto n = t.enumInfo->Parse(Text(v, path));
    if (!n) Fail(path, "unknown name '" + std::string(v.get_string()) + "'");
    t.setInt(s.ptr, *n);
  }

  void ReadRecord(Slot s, const bj::value& v, const Path& path) {
    if (!v.is_object()) Fail(path, "expected an object");
    MemberReader m(*this, v.get_object(), path);
    s.type->describe(s.ptr, m);
    // Runs once all members are in place. A refused member throws past it, so it does not see a
    // half-read record.
    if (s.type->afterRead) s.type->afterRead(s.ptr);
  }

  void ReadList(Slot s, const bj::value& v, const Path& path) {
    if (!v.is_array()) Fail(path, "expected a list");
    const TypeInfo& t = *s.type;
    const bj::array& a = v.get_array();
    // Sized before the loop because `at` needs the elements to exist. The list therefore already
    // has its new length if an element is refused.
    t.resize(s.ptr, a.size());
    for (size_t i = 0; i < a.size(); ++i) Read(Slot{t.element, t.at(s.ptr, i)}, a[i], Path{&path, {}, i});
  }

  void ReadMap(Slot s, const bj::value& v, const Path& path) {
    if (!v.is_object()) Fail(path, "expected an object");
    const TypeInfo& t = *s.type;
    // Entries from before the read are dropped, so the map ends up with the document's keys alone,
    // whereas a record keeps members that the document does not mention.
    t.clear(s.ptr);
    for (auto& [k, e] : v.get_object()) {
      std::string key(k);
      Read(Slot{t.element, t.mapSlot(s.ptr, key)}, e, Path{&path, k});
    }
  }

  int64_t Integer(const bj::value& v, const Path& path) const {
    // Refuses anything written with a fraction or exponent, such as 5.0 or 1e3, which ToInt64
    // would accept as whole numbers.
    if (o_.integersAsWritten && v.is_double()) Fail(path, "expected an integer");
    return ToInt64(v, path);
  }

  void ReadInt(Slot s, const bj::value& v, const Path& path) {
    int64_t n = Integer(v, path);
    s.type->setInt(s.ptr, n);
    // Reading the value back shows whether the field could hold it: 300 cut to eight unsigned bits
    // comes back as 44. The field has already changed when this fails.
    if (s.type->getInt(s.ptr) != n) Fail(path, "number out of range");
  }

  const JsonReadOptions& o_;
};

// The parser turns some huge exponents into infinities or NaN ("0e99999"); JSON has neither.
bool Finite(const bj::value& v) {
  if (v.is_double()) return std::isfinite(v.get_double());
  if (v.is_array()) return std::all_of(v.get_array().begin(), v.get_array().end(), Finite);
  if (v.is_object())
    return std::all_of(v.get_object().begin(), v.get_object().end(), [](auto& e) { return Finite(e.value()); });
  return true;
}

/// The document parsed; `checkNumbers` refuses one that holds a number out of range, which a reader that takes each
/// number through `FiniteDouble` leaves to it.
bj::value Parse(std::string_view text, const JsonReadOptions& o, bj::storage_ptr storage = {},
                bool checkNumbers = true) {
  // Checked first, so an oversized text is refused without being parsed.
  if (text.size() > o.maxBytes) throw JsonError("", "document larger than " + std::to_string(o.maxBytes) + " bytes");
  bj::parse_options po;
  po.max_depth = static_cast<size_t>(o.maxDepth);
  boost::system::error_code ec;
  bj::value v = bj::parse(bj::string_view(text.data(), text.size()), ec, std::move(storage), po);
  // Tested before the general error so that the message can name the limit.
  if (ec == bj::error::too_deep) throw JsonError("", "nested deeper than " + std::to_string(o.maxDepth) + " levels");
  if (ec) throw JsonError("", "not JSON: " + ec.message());
  if (checkNumbers && !Finite(v)) throw JsonError("", "not JSON: a number out of range");
  return v;
}

// Matches names exactly, at any depth, and replaces the whole value, even an object or list. With
// "pin", {"user":{"pin":[1,2]}} becomes {"user":{"pin":"***"}}.
void Mask(bj::value& v, const std::vector<std::string>& names) {
  if (v.is_array()) {
    for (auto& e : v.get_array()) Mask(e, names);
  } else if (v.is_object()) {
    for (auto& [k, e] : v.get_object()) {
      if (std::find(names.begin(), names.end(), std::string_view(k)) != names.end())
        e = "***";
      else
        Mask(e, names);
    }
  }
}

}  // namespace

std::string WriteJson(Slot value, const JsonWriteOptions& options) {
  Writer w(options);
  w.Value(value, 0);
  // `w.out` is a member, not a local variable, so without the move the whole text would be copied.
  return std::move(w.out);
}

void ReadJson(std::string_view text, Slot value, const JsonReadOptions& options) {
  // The document lives only while it is read: one arena for all of it, freed at once.
  bj::monotonic_resource arena;
  // Declared after the arena so that it is destroyed before the memory it uses. The number check
  // is off because Reader tests the doubles it reads.
  bj::value v = Parse(text, options, &arena, false);
  Reader(options).Read(value, v, Path{});
}

std::string MaskJson(std::string_view text, const std::vector<std::string>& names) {
  try {
    bj::value v = Parse(text, JsonReadOptions{});
    Mask(v, names);
    return bj::serialize(v);
  } catch (const JsonError&) {
    // Names cannot be looked for in text that does not parse, so none of it is returned, only its
    // size. Text over the default size or depth limit ends here too.
    return "(not JSON, " + std::to_string(text.size()) + " bytes withheld)";
  }
}

}  // namespace tolva
