/*
 * Compares, hashes and prints any protobuf message through reflection, so no code is needed per
 * message type. Equal and Hash walk the fields in descriptor order with the same helpers for
 * presence, scalar bits, strings and submessages, and recurse into nested messages. Both finish
 * with the unknown fields. They must change together: a difference that Equal ignores but Hash
 * sees would break unordered containers.
 */
#include "proto/message_ops.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>

#include <bit>
#include <cstdint>
#include <functional>

namespace tolva::proto {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

/// A field that holds a value worth comparing: every field but the oneof members that are not the set one.
bool Holds(const Message& m, const FieldDescriptor& f) {
  // A proto3 optional field sits in a oneof of its own, so an unset one is told apart from one set
  // to zero.
  const auto* oneof = f.containing_oneof();
  return oneof == nullptr || m.GetReflection()->GetOneofFieldDescriptor(m, oneof) == &f;
}

/// A non-string, non-message value as bits: numbers widened, floats by their bit pattern. `index` picks a list
/// element; -1 reads a singular field.
uint64_t ScalarBits(const Message& m, const FieldDescriptor& f, int index) {
  const Reflection& r = *m.GetReflection();
  bool list = index >= 0;
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      // Going through uint32_t keeps a negative value within 32 bits: -1 becomes 0xFFFFFFFF, not a
      // sign-extended 64-bit value.
      return static_cast<uint32_t>(list ? r.GetRepeatedInt32(m, &f, index) : r.GetInt32(m, &f));
    case FieldDescriptor::CPPTYPE_INT64:
      return static_cast<uint64_t>(list ? r.GetRepeatedInt64(m, &f, index) : r.GetInt64(m, &f));
    case FieldDescriptor::CPPTYPE_UINT32: return list ? r.GetRepeatedUInt32(m, &f, index) : r.GetUInt32(m, &f);
    case FieldDescriptor::CPPTYPE_UINT64: return list ? r.GetRepeatedUInt64(m, &f, index) : r.GetUInt64(m, &f);
    case FieldDescriptor::CPPTYPE_FLOAT:
      // Comparing bits instead of floats makes a NaN equal to itself and splits the zeros: 0.0f
      // gives 0 and -0.0f gives 0x80000000.
      return std::bit_cast<uint32_t>(list ? r.GetRepeatedFloat(m, &f, index) : r.GetFloat(m, &f));
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return std::bit_cast<uint64_t>(list ? r.GetRepeatedDouble(m, &f, index) : r.GetDouble(m, &f));
    case FieldDescriptor::CPPTYPE_BOOL: return list ? r.GetRepeatedBool(m, &f, index) : r.GetBool(m, &f);
    case FieldDescriptor::CPPTYPE_ENUM:
      return static_cast<uint32_t>(list ? r.GetRepeatedEnumValue(m, &f, index) : r.GetEnumValue(m, &f));
    // Strings and messages do not get here, as both callers handle them first.
    default: return 0;
  }
}

std::string StringValue(const Message& m, const FieldDescriptor& f, int index) {
  const Reflection& r = *m.GetReflection();
  return index >= 0 ? r.GetRepeatedString(m, &f, index) : r.GetString(m, &f);
}

const Message* SubMessage(const Message& m, const FieldDescriptor& f, int index) {
  const Reflection& r = *m.GetReflection();
  if (index >= 0) return &r.GetRepeatedMessage(m, &f, index);
  // For an absent field GetMessage would return the default instance, making absent look the same
  // as present but empty. The null pointer keeps the two apart; list elements are always present.
  return r.HasField(m, &f) ? &r.GetMessage(m, &f) : nullptr;
}

std::string UnknownBytes(const Message& m) {
  std::string bytes;
  m.GetReflection()->GetUnknownFields(m).SerializeToString(&bytes);
  return bytes;
}

bool ValuesEqual(const Message& a, const Message& b, const FieldDescriptor& f, int index) {
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      const Message* x = SubMessage(a, f, index);
      const Message* y = SubMessage(b, f, index);
      // If either side is absent, the pointers are equal only when both are null. Otherwise the
      // comparison recurses.
      return x == nullptr || y == nullptr ? x == y : Equal(*x, *y);
    }
    case FieldDescriptor::CPPTYPE_STRING: return StringValue(a, f, index) == StringValue(b, f, index);
    default: return ScalarBits(a, f, index) == ScalarBits(b, f, index);
  }
}

bool FieldEqual(const Message& a, const Message& b, const FieldDescriptor& f) {
  // Presence comes first: a oneof member set on one side only is a difference, and one set on
  // neither side is equal without reading a value.
  if (Holds(a, f) != Holds(b, f)) return false;
  if (!Holds(a, f)) return true;
  if (!f.is_repeated()) return ValuesEqual(a, b, f, -1);
  // FieldSize may be called only on repeated fields, hence the singular return above. Equal sizes
  // also keep the index within range for both messages.
  int size = a.GetReflection()->FieldSize(a, &f);
  if (size != b.GetReflection()->FieldSize(b, &f)) return false;
  for (int i = 0; i < size; ++i) {
    if (!ValuesEqual(a, b, f, i)) return false;
  }
  return true;
}

// Mixes value into seed so that order counts: the lists 1, 2 and 2, 1 normally end in different
// hashes.
void Combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

std::size_t ValueHash(const Message& m, const FieldDescriptor& f, int index) {
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      const Message* sub = SubMessage(m, f, index);
      // Adding 1 sets a present submessage apart from an absent one, which hashes as 0.
      return sub == nullptr ? 0 : Hash(*sub) + 1;
    }
    case FieldDescriptor::CPPTYPE_STRING: return std::hash<std::string>()(StringValue(m, f, index));
    default: return std::hash<uint64_t>()(ScalarBits(m, f, index));
  }
}

}  // namespace

bool Equal(const Message& a, const Message& b) {
  if (&a == &b) return true;
  const auto& type = *a.GetDescriptor();
  // Types are compared by descriptor address, so two messages whose descriptors come from
  // different pools count as different even with the same type name.
  if (&type != b.GetDescriptor()) return false;
  for (int i = 0; i < type.field_count(); ++i) {
    if (!FieldEqual(a, b, *type.field(i))) return false;
  }
  // Left until last because it serialises both sets of unknown fields into temporary strings.
  return UnknownBytes(a) == UnknownBytes(b);
}

std::size_t Hash(const Message& message) {
  const auto& type = *message.GetDescriptor();
  std::size_t seed = std::hash<std::string>()(type.full_name());
  for (int i = 0; i < type.field_count(); ++i) {
    const FieldDescriptor& f = *type.field(i);
    if (!Holds(message, f)) continue;
    // The field number goes in before the value, so the same value held by two different fields
    // gives different input to the hash.
    Combine(seed, static_cast<std::size_t>(f.number()));
    if (!f.is_repeated()) {
      Combine(seed, ValueHash(message, f, -1));
      continue;
    }
    int size = message.GetReflection()->FieldSize(message, &f);
    // The length separates a list's elements from whatever follows, and lets an empty list
    // contribute too.
    Combine(seed, static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) Combine(seed, ValueHash(message, f, k));
  }
  Combine(seed, std::hash<std::string>()(UnknownBytes(message)));
  return seed;
}

std::string ToText(const Message& message) {
  std::string text;
  auto status = google::protobuf::util::MessageToJsonString(message, &text);
  // A failed conversion does not throw: the log text becomes the type name and the error status in
  // angle brackets.
  return status.ok() ? text : "<" + message.GetTypeName() + ": " + status.ToString() + ">";
}

}  // namespace tolva::proto
