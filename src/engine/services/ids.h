#pragma once
// Identifiers and byte encodings: random GUIDs, gzip and Base64.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::ids {

/// A random version 4 GUID from the system's secure generator, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower
/// case, where y is one of 8, 9, a, b.
std::string NewGuid();
/// True for text of that shape (any version, lower or upper case).
bool IsGuid(std::string_view s);

/// A gzip member holding `data`.
std::string GzipCompress(std::string_view data);
/// The bytes of one gzip member; nullopt when the input is not gzip, is damaged or cut short, has bytes after
/// the member, or would unpack to more than `maxSize` bytes.
std::optional<std::string> GzipDecompress(std::string_view gz, size_t maxSize = 64u << 20);

/// Standard Base64 with padding.
std::string Base64Encode(std::string_view bytes);
/// Nullopt for anything but canonical padded Base64 (no spaces, no line breaks).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace tolva::ids
