#pragma once

#include <cstddef>
#include <string>

namespace google::protobuf {
class Message;
}

namespace tolva::proto {

/// True when both messages are of the same type and every field is equal: numbers, booleans, enumeration
/// numbers and strings by value, floats by bit pattern (a NaN equals the identical NaN, 0.0 differs from -0.0),
/// message fields both absent or both present and equal, lists element by element, oneofs by case and set
/// member, and the unknown fields the same in the same order.
bool Equal(const google::protobuf::Message& a, const google::protobuf::Message& b);

/// A hash that agrees with Equal: equal messages hash alike.
std::size_t Hash(const google::protobuf::Message& message);

/// One-line text for logs: the proto3 JSON mapping (lowerCamelCase field names, full enumeration value
/// names, 64-bit integers quoted, defaults and unknown fields left out). A float that compares equal to 0
/// counts as default, as it does on the wire.
std::string ToText(const google::protobuf::Message& message);

/// Equal and Hash as function objects, for unordered containers of one message type.
struct MessageEqual {
  bool operator()(const google::protobuf::Message& a, const google::protobuf::Message& b) const { return Equal(a, b); }
};
struct MessageHash {
  std::size_t operator()(const google::protobuf::Message& message) const { return Hash(message); }
};

}  // namespace tolva::proto
