#pragma once
// The remote-configuration document: one JSON object whose members are the remote keys. Text
// members keep their text; numbers, booleans and null become their JSON text ("45.9", "true",
// "null"); arrays and objects become their compact JSON text, so a list of device identifiers
// arrives as ["a","b"] for the game's own array reader.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cs {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

// Empty (and `error` set) when the text is not a JSON object, is larger than 1 MiB or nests
// deeper than 64 levels.
std::optional<RemoteValues> ParseRemoteDocument(std::string_view text,
                                                std::string* error = nullptr);

constexpr size_t kMaxRemoteDocumentBytes = 1u << 20;
constexpr int kMaxRemoteDocumentDepth = 64;

}  // namespace cs
