#pragma once
// Reads the preferences rows straight out of the pages of a damaged database file, without
// SQLite's b-tree: every leaf page of the store's table that is not on the free list is decoded
// on its own, so rows on sound pages are found even when a page above them (or beside them) is
// damaged. Cells that do not decode cleanly are skipped. Used only to salvage a file that has
// already been moved aside.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cs {

struct SalvagedRow {
  std::string key;
  // 1 integer, 2 float, 3 text (the store's kinds).
  int kind = 0;
  std::variant<int64_t, double, std::string> value;
};

// The rows found in the file at `path`, into `rows`. False, with nothing found, when the file
// cannot be read, is not a SQLite file in UTF-8, or its header names another application or
// schema version than `applicationId` and `schemaVersion`. Reads at most `maxBytes`.
bool SalvageRowsFromPages(const std::string& path, uint32_t applicationId, uint32_t schemaVersion,
                          std::vector<SalvagedRow>& rows, size_t maxBytes = 64u * 1024 * 1024);

}  // namespace cs
