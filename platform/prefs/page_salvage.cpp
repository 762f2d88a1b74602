/*
 * Loads the file into memory up to a limit and rejects it on its header before taking any row. It
 * then gathers the free pages and goes through the rest from page 2, index leaf by index leaf:
 * Payload joins the bytes of one cell and Decode turns them into a row. Either gives nothing when
 * a size, type or offset does not fit, so a bad cell costs only itself and the walk goes on.
 */
#include "platform/prefs/page_salvage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace cs {
namespace {

constexpr char kMagic[] = "SQLite format 3";
// A leaf page of an index b-tree: a table WITHOUT ROWID keeps its rows in one.
constexpr uint8_t kIndexLeaf = 0x0A;

class Reader {
 public:
  explicit Reader(const std::string& bytes) : b_(bytes) {}

  // Written as a subtraction because `at + n` could wrap round when n comes from a damaged file.
  bool Has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  // Big-endian, at most 4 bytes; it does not check bounds, so the caller must first.
  uint32_t Be(size_t at, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b_[at + i]);
    return v;
  }
  // A SQLite varint at `at` within [at, end): its value, and `at` moved past it.
  std::optional<uint64_t> Varint(size_t& at, size_t end) const {
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
      if (at >= end || at >= b_.size()) return std::nullopt;
      const auto c = static_cast<uint8_t>(b_[at++]);
      // The ninth byte gives all 8 bits, filling 64; the others give 7, so 0x81 0x00 reads as 1 *
      // 128 + 0 = 128.
      if (i == 8) return (v << 8) | c;
      v = (v << 7) | (c & 0x7f);
      if (!(c & 0x80)) return v;
    }
    return v;
  }
  const std::string& bytes() const { return b_; }

 private:
  const std::string& b_;
};

struct Geometry {
  size_t pageSize = 0;
  size_t usable = 0;
  size_t pages = 0;
};

// The payload of one cell: the local part, then the overflow chain, bounded by the file.
std::optional<std::string> Payload(const Reader& r, const Geometry& g, size_t cell,
                                   size_t pageEnd) {
  size_t at = cell;
  const auto size = r.Varint(at, pageEnd);
  if (!size || *size > g.usable * g.pages) return std::nullopt;
  const size_t total = static_cast<size_t>(*size);
  const size_t u = g.usable;
  const size_t maxLocal = ((u - 12) * 64 / 255) - 23;
  const size_t minLocal = ((u - 12) * 32 / 255) - 23;
  size_t local = total;
  if (total > maxLocal) {
    // With u = 4096, maxLocal is 1002 and minLocal 489. A total of 5000 gives k = 489 + 4511 %
    // 4092 = 908, and the other 4092 bytes fill one overflow page exactly; a total of 2000 gives k
    // = 2000, too many, so 489 stay local.
    const size_t k = minLocal + ((total - minLocal) % (u - 4));
    local = k <= maxLocal ? k : minLocal;
  }
  if (at + local > pageEnd) return std::nullopt;
  std::string out = r.bytes().substr(at, local);
  if (local == total) return out;
  if (!r.Has(at + local, 4) || at + local + 4 > pageEnd) return std::nullopt;
  uint32_t next = r.Be(at + local, 4);
  std::set<uint32_t> seen;
  while (out.size() < total) {
    // A page met twice means the chain loops, and page 0 ends it before the payload is whole.
    if (next == 0 || next > g.pages || !seen.insert(next).second) return std::nullopt;
    const size_t base = (static_cast<size_t>(next) - 1) * g.pageSize;
    if (!r.Has(base, g.usable)) return std::nullopt;
    const size_t take = std::min(total - out.size(), u - 4);
    out += r.bytes().substr(base + 4, take);
    next = r.Be(base, 4);
  }
  return out;
}

// One row of the store from a record: key text, kind integer, value.
std::optional<SalvagedRow> Decode(const std::string& rec) {
  std::string copy = rec;
  Reader r(copy);
  size_t at = 0;
  const auto headerSize = r.Varint(at, copy.size());
  if (!headerSize || *headerSize > copy.size() || *headerSize < 2) return std::nullopt;
  std::vector<uint64_t> types;
  while (at < *headerSize) {
    const auto t = r.Varint(at, static_cast<size_t>(*headerSize));
    if (!t) return std::nullopt;
    types.push_back(*t);
  }
  if (types.size() != 3) return std::nullopt;
  size_t body = static_cast<size_t>(*headerSize);
  // Moves `body` past the bytes it took, as `text` does, so the columns must be read in order.
  auto integer = [&](uint64_t t, int64_t& out) {
    static const int widths[] = {0, 1, 2, 3, 4, 6, 8};
    if (t == 8 || t == 9) {
      out = t == 9 ? 1 : 0;
      return true;
    }
    if (t < 1 || t > 6) return false;
    const int n = widths[t];
    if (!r.Has(body, static_cast<size_t>(n))) return false;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(copy[body + i]);
    // One byte 0xFF gives v = 255 with its top bit set, and the fill makes it -1. Eight bytes need
    // no fill, and a shift by 64 would be undefined.
    if (n < 8 && (v >> (n * 8 - 1)) & 1) v |= ~uint64_t{0} << (n * 8);  // sign
    out = static_cast<int64_t>(v);
    body += static_cast<size_t>(n);
    return true;
  };
  auto text = [&](uint64_t t, std::string& out) {
    // Odd types from 13 are text: 19 is (19 - 13) / 2 = 3 bytes.
    if (t < 13 || t % 2 == 0) return false;
    const size_t n = static_cast<size_t>((t - 13) / 2);
    if (!r.Has(body, n)) return false;
    out = copy.substr(body, n);
    body += n;
    return true;
  };
  SalvagedRow row;
  int64_t kind = 0;
  if (!text(types[0], row.key) || row.key.empty() || !integer(types[1], kind)) return std::nullopt;
  row.kind = static_cast<int>(kind);
  const uint64_t vt = types[2];
  if (row.kind == 1) {
    int64_t v = 0;
    if (!integer(vt, v)) return std::nullopt;
    row.value = v;
  } else if (row.kind == 2) {
    if (vt != 7 || !r.Has(body, 8)) return std::nullopt;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<uint8_t>(copy[body + i]);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    row.value = d;
  } else if (row.kind == 3) {
    std::string v;
    if (!text(vt, v)) return std::nullopt;
    row.value = std::move(v);
  } else {
    return std::nullopt;
  }
  return row;
}

}  // namespace

bool SalvageRowsFromPages(const std::string& path, uint32_t applicationId, uint32_t schemaVersion,
                          std::vector<SalvagedRow>& rows, size_t maxBytes) {
  rows.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  bytes.resize(maxBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
  bytes.resize(static_cast<size_t>(in.gcount()));
  Reader r(bytes);
  if (!r.Has(0, 100) || bytes.compare(0, 15, kMagic) != 0) return false;
  if (r.Be(56, 4) != 1) return false;  // UTF-8 only, as the store writes
  if (r.Be(68, 4) != applicationId || r.Be(60, 4) != schemaVersion) return false;

  Geometry g;
  // 65536 does not fit in the two-byte field, so it is stored as 1.
  g.pageSize = r.Be(16, 2) == 1 ? 65536 : r.Be(16, 2);
  if (g.pageSize < 512 || (g.pageSize & (g.pageSize - 1)) != 0) return false;
  const size_t reserved = static_cast<uint8_t>(bytes[20]);
  // Leaves more than 480 usable bytes, which keeps the unsigned subtractions in Payload above
  // zero.
  if (reserved >= g.pageSize - 480) return false;
  g.usable = g.pageSize - reserved;
  // A partial last page is not counted, so the pages walked below lie wholly within `bytes`.
  g.pages = bytes.size() / g.pageSize;

  // Pages on the free list hold stale rows of keys since deleted or changed: never read them.
  std::set<uint32_t> freePages;
  uint32_t trunk = r.Be(32, 4);
  // A damaged list may loop or point outside the file; the walk then ends with the pages gathered
  // so far.
  for (size_t hops = 0; trunk != 0 && trunk <= g.pages && hops < g.pages; ++hops) {
    if (!freePages.insert(trunk).second) break;
    const size_t base = (static_cast<size_t>(trunk) - 1) * g.pageSize;
    const uint32_t count = r.Be(base + 4, 4);
    for (uint32_t i = 0; i < count && 8 + 4 * (i + 1) <= g.usable; ++i)
      freePages.insert(r.Be(base + 8 + 4 * i, 4));
    trunk = r.Be(base, 4);
  }

  for (size_t p = 2; p <= g.pages; ++p) {
    if (freePages.count(static_cast<uint32_t>(p))) continue;
    const size_t base = (p - 1) * g.pageSize;
    const size_t end = base + g.usable;
    if (static_cast<uint8_t>(bytes[base]) != kIndexLeaf) continue;
    const size_t cells = r.Be(base + 3, 2);
    for (size_t c = 0; c < cells; ++c) {
      const size_t ptrAt = base + 8 + 2 * c;
      if (ptrAt + 2 > end) break;
      const size_t cell = base + r.Be(ptrAt, 2);
      if (cell < base + 8 || cell >= end) continue;
      const auto payload = Payload(r, g, cell, end);
      if (!payload) continue;
      // A key can turn up on two pages; both rows are kept here, and SalvageFrom inserts with OR
      // IGNORE, so the earlier one wins.
      if (auto row = Decode(*payload)) rows.push_back(std::move(*row));
    }
  }
  return true;
}

}  // namespace cs
