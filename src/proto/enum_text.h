#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace google::protobuf {
class EnumDescriptor;
}

namespace tolva::proto {

/// Text name of value `number` of `type`: the value's name without the enumeration's prefix, in PascalCase
/// (RARITY_ROOKIE is "Rookie", STATID_PLAYER_TOP_ATTRIBUTE_SRV is "PlayerTopAttributeSrv"). A letter is upper
/// case after an underscore, a digit or the start, lower case otherwise; a name that would begin with a digit
/// gets a leading underscore. A number the enumeration does not list is its decimal digits.
std::string TextName(const google::protobuf::EnumDescriptor& type, int number);

/// The number whose text name is `text`, or the number that `text` writes in decimal digits (any 32-bit
/// number, listed or not); nothing for any other text.
std::optional<int> ParseTextName(const google::protobuf::EnumDescriptor& type, std::string_view text);

/// TextName for a generated enumeration type.
template <class E>
std::string TextName(E value);

/// ParseTextName for a generated enumeration type.
template <class E>
std::optional<E> ParseTextName(std::string_view text);

/// Every value of a generated enumeration type, in declaration order.
template <class E>
const std::vector<E>& Values();

}  // namespace tolva::proto
