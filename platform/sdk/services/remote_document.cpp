/*
 * Turns a JSON object into a flat map of texts, stopping at the first problem with a readable
 * reason. Size and depth are checked before any parsing.
 */
#include "platform/sdk/services/remote_document.h"

#include <nlohmann/json.hpp>

#include "platform/core/text_limits.h"

namespace cs {

std::optional<RemoteValues> ParseRemoteDocument(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<RemoteValues> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > kMaxRemoteDocumentBytes)
    return fail("the document is larger than " + std::to_string(kMaxRemoteDocumentBytes) +
                " bytes");
  // The limit also bounds the recursion of dump below, which goes one call deeper per level.
  if (JsonNestingDepth(text) > kMaxRemoteDocumentDepth)
    return fail("the document nests deeper than " + std::to_string(kMaxRemoteDocumentDepth) +
                " levels");
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("the document is not valid JSON");
  if (!j.is_object()) return fail("the document is not a JSON object");
  RemoteValues out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    // Strings bypass dump because it would add quotes and escapes. The replace handler keeps dump
    // from throwing on invalid UTF-8.
    out[it.key()] = v.is_string()
                        ? v.get<std::string>()
                        : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return out;
}

}  // namespace cs
