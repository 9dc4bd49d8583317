/*
 * Keeps two images of the text screen: the active one that callers draw into, and the flushed one
 * that records what the console shows. Marked rows are merged into one dirty range;
 * FlushTextScreen compares the images within it, and FlushRow sends the differences in runs of one
 * attribute through RunWriter. Whatever changes the console by another way must correct the
 * flushed image, by ForgetFlushedText or as ClearConsole does, or later flushes would skip cells
 * that need writing.
 */
#include "engine/text/text_screen.h"

#include <algorithm>
#include <string>

#include "engine/text/text_metrics.h"
#include "uefi/module_state.h"
#include "uefi/services.h"

namespace engine {
namespace {

// Rewriting this many unchanged cells costs about as much as moving the cursor past them.
constexpr size_t kCellsWorthSkipping = 10;

// Differs from anything that can be drawn.
constexpr TextCell kUnknownCell{0, 0};

struct RowRange {
  int first;
  int last;
};

struct TextScreen {
  TextScreen() { flushed.fill(kUnknownCell); }

  TextSize size = kFullTextScreen;
  TextScreenBuffer active;
  TextScreenBuffer flushed;
  std::optional<RowRange> dirty;
};

TextScreen& Screen() { return ModuleState<TextScreen>(); }

// Both images are cut into rows by the current width, so the same cell belongs to another row once
// the width changes.
std::span<TextCell> RowOf(TextScreenBuffer& buffer, int row) {
  const TextSize size = Screen().size;
  if (row < 0 || row >= size.rows) return {};
  return std::span(buffer).subspan(row * size.columns, size.columns);
}

std::optional<TextSize> SizeOfMode(efi::SimpleTextOutput& console, int32_t mode) {
  size_t columns = 0;
  size_t rows = 0;
  if (Failed(console.QueryMode(&console, mode, &columns, &rows))) return std::nullopt;
  return TextSize{static_cast<int>(columns), static_cast<int>(rows)};
}

size_t CellsOf(TextCell cell) { return IsWideGlyph(cell.character) ? 2 : 1; }

// Writes runs of cells, and leaves out the calls that would not change the console's attribute or cursor.
class RunWriter {
 public:
  explicit RunWriter(efi::SimpleTextOutput& console) : console_(console) {}

  // Forgetting the column makes the first write of the row set the position. The attribute stays
  // known across rows.
  void BeginRow(int row) {
    console_.EnableCursor(&console_, false);
    row_ = row;
    cursorColumn_.reset();
  }

  // The run must not be empty and must have a single attribute, since only that of its first cell
  // is set.
  void Write(size_t column, std::span<const TextCell> run) {
    if (attribute_ != run.front().attribute) {
      attribute_ = run.front().attribute;
      console_.SetAttribute(&console_, *attribute_);
    }
    if (cursorColumn_ != column) console_.SetCursorPosition(&console_, margins_.columns + column, margins_.rows + row_);

    // Zero-filled and one longer than the widest row, so the string is terminated even when the
    // run fills the row.
    std::array<char16_t, kFullTextScreen.columns + 1> text{};
    // A wide glyph is sent as one character but takes two cells, so its second cell is stepped
    // over.
    for (size_t cell = 0, length = 0; cell < run.size(); cell += CellsOf(run[cell]))
      text[length++] = run[cell].character;
    console_.OutputString(&console_, text.data());
    cursorColumn_ = column + run.size();
  }

 private:
  efi::SimpleTextOutput& console_;
  TextSize margins_ = ConsoleMargins();
  int row_ = 0;
  std::optional<size_t> cursorColumn_;
  std::optional<CellAttribute> attribute_;
};

size_t EndOfRun(std::span<const TextCell> row, size_t begin) {
  size_t end = begin;
  while (end < row.size() && row[end].attribute == row[begin].attribute) end += CellsOf(row[end]);
  // A wide glyph in the last cell would step one past the row.
  return std::min(end, row.size());
}

struct CellRange {
  size_t begin;
  size_t end;
};

// From the first to the last glyph of the run that the console does not show yet.
std::optional<CellRange> ChangedPart(std::span<const TextCell> row, std::span<const TextCell> shown, CellRange run) {
  std::optional<CellRange> changed;
  // Moves from glyph to glyph, so a difference in the second cell of a wide glyph, whose content
  // does not count, causes no output.
  for (size_t cell = run.begin; cell < run.end; cell += CellsOf(row[cell])) {
    if (row[cell] == shown[cell]) continue;
    changed = CellRange{changed ? changed->begin : cell, std::min(cell + CellsOf(row[cell]), run.end)};
  }
  // The right half of a wide glyph must not be left standing.
  if (changed && changed->end < run.end && IsWideGlyph(shown[changed->end - 1].character)) {
    changed->end = std::min(changed->end + CellsOf(row[changed->end]), run.end);
  }
  return changed;
}

void FlushRow(RunWriter& writer, std::span<const TextCell> row, std::span<const TextCell> shown) {
  for (size_t next = 0; next < row.size();) {
    CellRange run{next, EndOfRun(row, next)};
    next = run.end;
    // Short runs are written whole. In a run of 80 cells with changes in 40 to 44, both ends are
    // trimmed and 5 cells are written; with changes from 5 to 71, the 5 cells before and 8 after
    // are too few to skip, and all 80 go out.
    if (run.end - run.begin > kCellsWorthSkipping) {
      const std::optional<CellRange> changed = ChangedPart(row, shown, run);
      if (!changed) continue;
      if (changed->begin - run.begin > kCellsWorthSkipping) run.begin = changed->begin;
      if (run.end - changed->end > kCellsWorthSkipping) run.end = changed->end;
    }
    writer.Write(run.begin, row.subspan(run.begin, run.end - run.begin));
  }
}

}  // namespace

TextSize TextScreenSize() { return Screen().size; }

void SetTextScreenSize(TextSize size) {
  size = {std::clamp(size.columns, 1, kFullTextScreen.columns), std::clamp(size.rows, 1, kFullTextScreen.rows)};
  // The flushed cells were laid out for the old size and would be compared at the wrong places.
  if (size != Screen().size) ForgetFlushedText();
  Screen().size = size;
}

std::optional<TextSize> ConsoleTextSize() {
  efi::SimpleTextOutput* console = SystemTable().conOut;
  return console ? SizeOfMode(*console, console->mode->mode) : std::nullopt;
}

// A console of 128 by 40 around a screen of 100 by 31 gives 14 columns and 4 rows. If the console
// does not tell its size, the margins are 0.
TextSize ConsoleMargins() {
  const TextSize screen = Screen().size;
  const TextSize console = ConsoleTextSize().value_or(screen);
  return {std::max(console.columns - screen.columns, 0) / 2, std::max(console.rows - screen.rows, 0) / 2};
}

Status SelectTextModeForScreenSize() {
  efi::SimpleTextOutput* console = SystemTable().conOut;
  if (!console) return Status::Success;
  console->Reset(console, false);
  ForgetFlushedText();

  int32_t mode = 0;
  while (mode < console->mode->maxMode && SizeOfMode(*console, mode) != Screen().size) ++mode;
  // Reaching maxMode means that no mode matched. A mode whose query fails has no size and is
  // passed over as well.
  if (mode < console->mode->maxMode && Succeeded(console->SetMode(console, mode))) return Status::Success;
  SetTextScreenSize(kSmallTextScreen);
  // UEFI defines mode 0 as 80 by 25, which has room for the small screen.
  return console->SetMode(console, 0);
}

std::span<TextCell> TextCells() { return std::span(Screen().active).first(Screen().size.columns * Screen().size.rows); }
std::span<TextCell> TextRow(int row) { return RowOf(Screen().active, row); }
std::span<TextCell> FlushedTextRow(int row) { return RowOf(Screen().flushed, row); }

// Takes the rows in either order. Marking 2 to 4 and then 10 to 12 gives 2 to 12; unchanged rows
// between them cost only a comparison.
void MarkTextRowsDirty(int first, int last) {
  if (first > last) std::swap(first, last);
  std::optional<RowRange>& dirty = Screen().dirty;
  dirty = dirty ? RowRange{std::min(dirty->first, first), std::max(dirty->last, last)} : RowRange{first, last};
}

void MarkTextScreenDirty() { MarkTextRowsDirty(0, Screen().size.rows - 1); }

void FlushTextScreen() {
  TextScreen& screen = Screen();
  // Without a console the marked rows stay marked for a later flush.
  if (!screen.dirty || !SystemTable().conOut) return;
  const RowRange dirty = *std::exchange(screen.dirty, std::nullopt);
  const int lastRow = screen.size.rows - 1;

  RunWriter writer(*SystemTable().conOut);
  for (int row = std::max(dirty.first, 0); row <= std::min(dirty.last, lastRow); ++row) {
    const std::span<TextCell> cells = TextRow(row);
    const std::span<TextCell> shown = FlushedTextRow(row);
    if (std::equal(cells.begin(), cells.end(), shown.begin())) continue;
    writer.BeginRow(row);
    // Writing the very last cell would make the console scroll.
    FlushRow(writer, row == lastRow ? cells.first(cells.size() - 1) : cells, shown);
    // Also records the last cell of the screen, which was not sent; otherwise the last row could
    // differ at each flush and be gone through again.
    std::copy(cells.begin(), cells.end(), shown.begin());
  }
}

void FlushTextRows(int first, int last) {
  MarkTextRowsDirty(first, last);
  FlushTextScreen();
}

void ForgetFlushedText() { Screen().flushed.fill(kUnknownCell); }

void ClearConsole(CellAttribute attribute) {
  efi::SimpleTextOutput* console = SystemTable().conOut;
  if (!console) return;
  console->EnableCursor(console, false);
  console->SetAttribute(console, attribute);
  console->ClearScreen(console);
  // The console now shows blanks in this attribute, so the next flush can leave out cells that
  // match them.
  Screen().flushed.fill({u' ', attribute});
}

void ClearTextScreen() {
  Screen().active.fill({});
  ClearConsole();
  MarkTextScreenDirty();
}

// The cells go back without their row width, so the screen must have the same width as when they
// were saved.
SavedTextScreen::~SavedTextScreen() { std::copy(cells_.begin(), cells_.end(), Screen().active.begin()); }

}  // namespace engine
