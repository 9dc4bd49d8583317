#include "netupdate/update_index.h"

#include <algorithm>

#include "netupdate/plain_text.h"

namespace netupdate {
namespace {

constexpr unsigned kFirstYear = 2000;
constexpr std::string_view kVersionTag = "<version>";
constexpr std::string_view kDateTag = "<release-date>";
constexpr std::string_view kPathTag = "<path>";

std::string_view FirstLine(std::string_view text) { return Trimmed(TakeUntil(text, "\n")); }

uint64_t LeadingNumber(std::string_view text) { return TakeDecimal(text).value_or(0); }

void AnalyzeIdxDate(std::string_view date, IndexEntry& entry) {
  entry.day = static_cast<uint8_t>(LeadingNumber(TakeUntil(date, "/")));
  entry.month = static_cast<uint8_t>(LeadingNumber(TakeUntil(date, "/")));
  if (!date.empty()) entry.yearsSince2000 = static_cast<uint8_t>(LeadingNumber(date) - kFirstYear);
}

void GetPath(std::string_view line, IndexEntry& entry) {
  const char separator = line.find('\\') != line.npos ? '\\' : '/';
  const size_t first = line.find(separator);
  if (first == line.npos) return;
  const size_t last = line.rfind(separator);
  entry.romPath = line.substr(first, last - first);
  entry.name = line.substr(last + 1);
}

// The text runs from behind a version tag to the next one. A missing tag leaves the name empty.
IndexEntry ReadEntry(std::string_view text) {
  IndexEntry entry;
  entry.version = LeadingNumber(FirstLine(text));
  TakeUntil(text, kDateTag);
  AnalyzeIdxDate(FirstLine(text), entry);
  TakeUntil(text, kPathTag);
  GetPath(FirstLine(text), entry);
  return entry;
}

}  // namespace

const IndexEntry* UpdateIndex::Newest() const {
  const auto newest = std::max_element(entries.begin(), entries.end(),
                                       [](const IndexEntry& a, const IndexEntry& b) { return a.version < b.version; });
  return newest == entries.end() ? nullptr : &*newest;
}

UpdateIndex AnalyzeIdx(ByteSpan text) {
  UpdateIndex index;
  std::string_view rest = AsText(text);
  TakeUntil(rest, kVersionTag);
  while (!rest.empty() && index.entries.size() < kMostIndexEntries) {
    IndexEntry entry = ReadEntry(TakeUntil(rest, kVersionTag));
    if (!entry.name.empty()) index.entries.push_back(std::move(entry));
  }
  return index;
}

}  // namespace netupdate
