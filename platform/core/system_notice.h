#pragma once
// What the player must be told whatever scene is up: progress is not being saved, the data
// folder cannot be used. Each notice is posted once per text; the window draws the latest ones
// on top of everything, and each is also written to standard error when it is posted (a
// headless run has no other screen). The caller writes its own log line.

#include <mutex>
#include <string>
#include <vector>

namespace cs {

class SystemNotice {
 public:
  // Shows `text` (once: the same text again changes nothing).
  static void Post(const std::string& text);
  // Every notice posted so far, oldest first.
  static std::vector<std::string> All();
  // Forgets them (a new run in the same process; tests).
  static void Clear();
  // Whether Post writes to standard error (on by default).
  static void SetConsole(bool on);
};

}  // namespace cs
