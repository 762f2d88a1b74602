// Arbitrary bytes as an HTTP answer's body: the log form of it stays on one line with no
// control character, and as a remote document it parses or is refused without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/text_limits.h"
#include "platform/sdk/services/remote_document.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string shown = cs::EscapeForLog(body, 512);
  if (shown.size() > 512 + 8) std::abort();
  for (unsigned char c : shown)
    if (c < 0x20 || c == 0x7f) std::abort();
  (void)cs::OutsideJsonProblem(body);
  std::string error;
  (void)cs::ParseRemoteDocument(body, &error);
  return 0;
}
