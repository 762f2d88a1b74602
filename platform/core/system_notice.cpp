/*
 * Keeps one process-wide list of distinct notice texts behind a mutex, along with the flag that
 * decides whether new ones are printed. Each public call holds the lock until it returns, so calls
 * from several threads take turns.
 */
#include "platform/core/system_notice.h"

#include <algorithm>
#include <cstdio>

namespace cs {
namespace {

struct Notices {
  std::mutex mutex;
  std::vector<std::string> texts;
  bool console = true;
};

Notices& State() {
  static Notices n;
  return n;
}

}  // namespace

void SystemNotice::Post(const std::string& text) {
  Notices& n = State();
  {
    std::lock_guard lock(n.mutex);
    // A repeat returns before the print as well; after Clear the same text counts as new.
    if (std::find(n.texts.begin(), n.texts.end(), text) != n.texts.end()) return;
    n.texts.push_back(text);
    if (n.console) std::fprintf(stderr, "city-sandbox: %s\n", text.c_str());
  }
}

std::vector<std::string> SystemNotice::All() {
  Notices& n = State();
  std::lock_guard lock(n.mutex);
  return n.texts;
}

void SystemNotice::Clear() {
  Notices& n = State();
  std::lock_guard lock(n.mutex);
  n.texts.clear();
}

void SystemNotice::SetConsole(bool on) {
  Notices& n = State();
  std::lock_guard lock(n.mutex);
  n.console = on;
}

}  // namespace cs
