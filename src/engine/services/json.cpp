#include "engine/services/json.h"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/services/format.h"

namespace tolva {

namespace bj = boost::json;

JsonError::JsonError(std::string path, const std::string& reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(std::move(path)) {}

namespace {

struct Collected : Fields {
  std::vector<std::pair<const char*, Slot>> fields;
  void Field(const char* name, Slot slot) override { fields.emplace_back(name, slot); }
};

std::vector<std::pair<const char*, Slot>> MembersOf(Slot s) {
  Collected c;
  s.type->describe(s.ptr, c);
  return std::move(c.fields);
}

bool Writable(const TypeInfo& t) { return t.kind != Kind::Link && (t.kind != Kind::Custom || t.print); }

// ---- writing ------------------------------------------------------------------------------------------------------

void Escaped(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

template <class F>
void Number(std::string& out, F v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinities
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

class Writer {
 public:
  explicit Writer(const JsonWriteOptions& o) : o_(o) {}
  std::string out;

  void Value(Slot s, int depth) {
    const TypeInfo& t = *s.type;
    switch (t.kind) {
      case Kind::Bool: out += *static_cast<bool*>(s.ptr) ? "true" : "false"; break;
      case Kind::Int: out += std::to_string(t.getInt(s.ptr)); break;
      case Kind::Int64: out += std::to_string(*static_cast<int64_t*>(s.ptr)); break;
      case Kind::Float: Number(out, *static_cast<float*>(s.ptr)); break;
      case Kind::Double: Number(out, *static_cast<double*>(s.ptr)); break;
      case Kind::String: Escaped(out, *static_cast<std::string*>(s.ptr)); break;
      case Kind::Enum: Escaped(out, t.enumInfo->Name(t.getInt(s.ptr))); break;
      case Kind::Color: Escaped(out, "#" + text::ColorHex(*static_cast<Color*>(s.ptr))); break;
      case Kind::Vec2: Floats(static_cast<float*>(s.ptr), 2); break;
      case Kind::Vec3: Floats(static_cast<float*>(s.ptr), 3); break;
      case Kind::Vec4: Floats(static_cast<float*>(s.ptr), 4); break;
      case Kind::List: List(s, depth); break;
      case Kind::Map: Map(s, depth); break;
      case Kind::Optional:
        if (t.has(s.ptr))
          Value(Slot{t.element, t.held(s.ptr)}, depth);
        else
          out += "null";
        break;
      case Kind::Record: Record(s, depth); break;
      case Kind::Custom: Escaped(out, t.print(s.ptr)); break;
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

  void Key(const std::string& k) {
    Escaped(out, k);
    out += o_.compact ? ":" : ": ";
  }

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
      default: return false;
    }
  }

  void Record(Slot s, int depth) {
    auto members = MembersOf(s);
    Container('{', '}', depth, [&](auto&& next) {
      for (auto& [name, slot] : members) {
        if (!Writable(*slot.type) || (o_.omitDefaults && IsDefault(slot))) continue;
        next();
        Key(name);
        Value(slot, depth + 1);
      }
    });
  }

  const JsonWriteOptions& o_;
};

// ---- reading ------------------------------------------------------------------------------------------------------

std::string Member(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

int64_t ToInt64(const bj::value& v, const std::string& path) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    if (v.get_uint64() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw JsonError(path, "number out of range");
    return static_cast<int64_t>(v.get_uint64());
  }
  if (!v.is_double()) throw JsonError(path, "expected an integer");
  // A double is exact only up to 2^53; "1e3" is fine, "9.3e18" would silently lose digits.
  double d = v.get_double();
  if (d != std::trunc(d)) throw JsonError(path, "expected an integer");
  if (std::fabs(d) > 9007199254740992.0) throw JsonError(path, "number out of range");
  return static_cast<int64_t>(d);
}

double ToDouble(const bj::value& v, const std::string& path) {
  if (!v.is_number()) throw JsonError(path, "expected a number");
  return v.to_number<double>();
}

const std::string_view Text(const bj::value& v, const std::string& path) {
  if (!v.is_string()) throw JsonError(path, "expected text");
  return v.get_string();
}

// A float out of range would turn into an infinity, which the writer can only give back as null.
float ToFloat(const bj::value& v, const std::string& path) {
  double d = ToDouble(v, path);
  if (std::fabs(d) > std::numeric_limits<float>::max()) throw JsonError(path, "number out of range");
  return static_cast<float>(d);
}

void Floats(float* f, size_t n, const bj::value& v, const std::string& path) {
  if (!v.is_array() || v.get_array().size() != n)
    throw JsonError(path, "expected a list of " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < n; ++i) f[i] = ToFloat(v.get_array()[i], path + "[" + std::to_string(i) + "]");
}

void Read(Slot s, const bj::value& v, const std::string& path);

void ReadInt(Slot s, const bj::value& v, const std::string& path) {
  int64_t n = ToInt64(v, path);
  s.type->setInt(s.ptr, n);
  if (s.type->getInt(s.ptr) != n) throw JsonError(path, "number out of range");
}

void ReadEnum(Slot s, const bj::value& v, const std::string& path) {
  const TypeInfo& t = *s.type;
  if (v.is_number()) return ReadInt(s, v, path);
  auto n = t.enumInfo->Parse(Text(v, path));
  if (!n) throw JsonError(path, "unknown name '" + std::string(v.get_string()) + "'");
  t.setInt(s.ptr, *n);
}

void ReadRecord(Slot s, const bj::value& v, const std::string& path) {
  if (!v.is_object()) throw JsonError(path, "expected an object");
  const bj::object& o = v.get_object();
  for (auto& [name, slot] : MembersOf(s)) {
    auto it = o.find(name);
    if (it != o.end() && !it->value().is_null()) Read(slot, it->value(), Member(path, name));
  }
  if (s.type->afterRead) s.type->afterRead(s.ptr);
}

void ReadList(Slot s, const bj::value& v, const std::string& path) {
  if (!v.is_array()) throw JsonError(path, "expected a list");
  const TypeInfo& t = *s.type;
  const bj::array& a = v.get_array();
  t.resize(s.ptr, a.size());
  for (size_t i = 0; i < a.size(); ++i)
    Read(Slot{t.element, t.at(s.ptr, i)}, a[i], path + "[" + std::to_string(i) + "]");
}

void ReadMap(Slot s, const bj::value& v, const std::string& path) {
  if (!v.is_object()) throw JsonError(path, "expected an object");
  const TypeInfo& t = *s.type;
  t.clear(s.ptr);
  for (auto& [k, e] : v.get_object()) {
    std::string key(k);
    Read(Slot{t.element, t.mapSlot(s.ptr, key)}, e, Member(path, key));
  }
}

void Read(Slot s, const bj::value& v, const std::string& path) {
  const TypeInfo& t = *s.type;
  switch (t.kind) {
    case Kind::Bool:
      if (!v.is_bool()) throw JsonError(path, "expected true or false");
      *static_cast<bool*>(s.ptr) = v.get_bool();
      break;
    case Kind::Int: ReadInt(s, v, path); break;
    case Kind::Int64: *static_cast<int64_t*>(s.ptr) = ToInt64(v, path); break;
    case Kind::Float: *static_cast<float*>(s.ptr) = ToFloat(v, path); break;
    case Kind::Double: *static_cast<double*>(s.ptr) = ToDouble(v, path); break;
    case Kind::String: *static_cast<std::string*>(s.ptr) = std::string(Text(v, path)); break;
    case Kind::Enum: ReadEnum(s, v, path); break;
    case Kind::Color: {
      auto c = text::ParseColorHex(Text(v, path));
      if (!c) throw JsonError(path, "expected a colour \"#rrggbbaa\"");
      *static_cast<Color*>(s.ptr) = *c;
      break;
    }
    case Kind::Vec2: Floats(static_cast<float*>(s.ptr), 2, v, path); break;
    case Kind::Vec3: Floats(static_cast<float*>(s.ptr), 3, v, path); break;
    case Kind::Vec4: Floats(static_cast<float*>(s.ptr), 4, v, path); break;
    case Kind::List: ReadList(s, v, path); break;
    case Kind::Map: ReadMap(s, v, path); break;
    case Kind::Optional:
      if (v.is_null())
        t.clear(s.ptr);
      else
        Read(Slot{t.element, t.has(s.ptr) ? t.held(s.ptr) : t.emplace(s.ptr)}, v, path);
      break;
    case Kind::Record: ReadRecord(s, v, path); break;
    case Kind::Custom: {
      if (!t.parse) break;
      std::string error;
      if (!t.parse(s.ptr, Text(v, path), error)) throw JsonError(path, error.empty() ? "not readable" : error);
      break;
    }
    case Kind::Link: break;
  }
}

// The parser turns some huge exponents into infinities or NaN ("0e99999"); JSON has neither.
bool Finite(const bj::value& v) {
  if (v.is_double()) return std::isfinite(v.get_double());
  if (v.is_array()) return std::all_of(v.get_array().begin(), v.get_array().end(), Finite);
  if (v.is_object())
    return std::all_of(v.get_object().begin(), v.get_object().end(), [](auto& e) { return Finite(e.value()); });
  return true;
}

bj::value Parse(std::string_view text, const JsonReadOptions& o) {
  if (text.size() > o.maxBytes) throw JsonError("", "document larger than " + std::to_string(o.maxBytes) + " bytes");
  bj::parse_options po;
  po.max_depth = static_cast<size_t>(o.maxDepth);
  boost::system::error_code ec;
  bj::value v = bj::parse(bj::string_view(text.data(), text.size()), ec, bj::storage_ptr(), po);
  if (ec == bj::error::too_deep) throw JsonError("", "nested deeper than " + std::to_string(o.maxDepth) + " levels");
  if (ec) throw JsonError("", "not JSON: " + ec.message());
  if (!Finite(v)) throw JsonError("", "not JSON: a number out of range");
  return v;
}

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
  return std::move(w.out);
}

void ReadJson(std::string_view text, Slot value, const JsonReadOptions& options) {
  bj::value v = Parse(text, options);
  Read(value, v, "");
}

std::string MaskJson(std::string_view text, const std::vector<std::string>& names) {
  try {
    bj::value v = Parse(text, JsonReadOptions{});
    Mask(v, names);
    return bj::serialize(v);
  } catch (const JsonError&) {
    return "(not JSON, " + std::to_string(text.size()) + " bytes withheld)";
  }
}

}  // namespace tolva
