/*
 * Collects power-on messages in the cells of the text screen and later shows them, below a banner
 * picture if one can be drawn. WritePostText wraps text at the area's cursor through WriteSegment
 * and scrolls through KeepCursorInArea; until the area is visible, this changes cells only.
 * ShowTextPostScreen prepares the console, draws the banner and calls PlacePostMessageArea, which
 * moves the collected rows down once and lets later writes flush. They share one PostMessageArea,
 * whose bottom and right are limited to the current screen size at each use.
 */
#include "engine/text/post_messages.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/console.h"
#include "engine/text/text_metrics.h"
#include "uefi/firmware_volume.h"
#include "uefi/log.h"
#include "uefi/services.h"

namespace engine {
namespace {

constexpr Guid kBannerFile = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;

// The default bottom of 24 gives row 24 on a screen of 31 rows, but row 23 on one of 24 rows.
int BottomRow() { return std::min(PostMessages().bottom, TextScreenSize().rows - 1); }
int RightColumn() { return std::min(PostMessages().right, TextScreenSize().columns); }

void ScrollPostMessageArea() {
  const int top = PostMessages().top;
  // Works from the top down, so that each row is read before it is overwritten. The text of the
  // top row is lost.
  for (int row = top; row < BottomRow(); ++row)
    std::copy_n(TextRow(row + 1).begin(), RightColumn(), TextRow(row).begin());
  for (TextCell& cell : TextRow(BottomRow()).first(RightColumn())) cell.character = u' ';
}

// Whatever would be written below the area scrolls it instead.
void KeepCursorInArea() {
  TextPoint& cursor = PostMessages().cursor;
  if (cursor.row <= BottomRow()) return;
  ScrollPostMessageArea();
  cursor.row = BottomRow();
}

void StartNextRow() {
  TextPoint& cursor = PostMessages().cursor;
  cursor = {0, cursor.row + 1};
  KeepCursorInArea();
}

// What does not fit before the limit goes on in the next row.
void WriteSegment(std::u16string_view segment, int limit) {
  PostMessageArea& area = PostMessages();
  while (!segment.empty()) {
    std::u16string_view part = CutToColumns(segment, limit - area.cursor.column);
    // At column 0 a new row would offer no more room, so one character is written even if it is
    // too wide; otherwise the loop would not end.
    if (part.empty() && area.cursor.column == 0) part = segment.substr(0, 1);
    DrawTextAt(area.cursor, part, area.attribute);
    area.cursor.column += GetTextColumns(part);
    segment.remove_prefix(part.size());
    if (!segment.empty()) StartNextRow();
  }
}

// The cursor stands on the row after the last message. If the rows do not all fit below the new
// top, the oldest are dropped: with 24 rows, the cursor on row 23 and a new top of 6, kept is 18,
// rows 5 to 22 go to 6 to 23, and the cursor goes to 24.
void MoveMessagesDown(int newTop) {
  PostMessageArea& area = PostMessages();
  const int end = std::clamp(area.cursor.row, 0, TextScreenSize().rows);
  const int kept = std::min(end, TextScreenSize().rows - newTop);
  if (newTop == 0) return;
  // The target lies at or below the source, so the last row has to be copied first.
  for (int row = kept - 1; row >= 0; --row) {
    const std::span<TextCell> from = TextRow(end - kept + row);
    std::copy(from.begin(), from.end(), TextRow(newTop + row).begin());
  }
  std::fill_n(TextCells().begin(), newTop * TextScreenSize().columns, TextCell{});
  area.cursor.row = newTop + kept;
  area.top = newTop;
}

// The board's picture, if it has one, goes in the first cell of the text grid. Returns the rows that it covers.
int DrawBanner() {
  if (!GraphicsOutputInterface()) return 0;
  const Result<Buffer> file = ReadFirmwareVolumeRawSection(kBannerFile);
  if (!file) return 0;
  const PixelSize screen = GetGraphicsResolution();
  const TextSize grid = TextScreenSize();
  const Result<PixelSize> drawn =
      DrawImageAt(*file, {.x = std::max<int64_t>(int64_t{screen.width} - grid.columns * kGlyphWidth, 0) / 2,
                          .y = std::max<int64_t>(int64_t{screen.height} - grid.rows * kGlyphHeight, 0) / 2});
  RepublishBootLogoNotDisplayed();
  // Rounds up to whole rows: a picture 100 pixels high gives 118 / 19 = 6.
  return drawn ? static_cast<int>((drawn->height + kGlyphHeight - 1) / kGlyphHeight) : 0;
}

}  // namespace

PostMessageArea& PostMessages() { return ModuleState<PostMessageArea>(); }

void WritePostText(std::u16string_view text, PostTextMode mode) {
  PostMessageArea& area = PostMessages();
  const bool message = mode == PostTextMode::Message;
  // The cursor may have been put below the area on purpose; only a message is brought back into it.
  if (message && area.cursor.row > BottomRow()) area.cursor.column = 0;
  if (message || area.cursor.row >= TextScreenSize().rows) KeepCursorInArea();
  const int firstRow = area.cursor.row;

  while (!text.empty()) {
    const std::u16string_view segment = text.substr(0, text.find_first_of(u"\r\n"));
    WriteSegment(segment, message ? RightColumn() : TextScreenSize().columns);
    text.remove_prefix(segment.size());
    if (text.empty()) break;
    // CR only returns to column 0, so CR LF advances by one row, not two.
    if (text.front() == u'\n') StartNextRow();
    area.cursor.column = 0;
    text.remove_prefix(1);
  }

  if (message) {
    // The cursor may now be one row below the area. The scroll waits for the next message, so the
    // bottom row stays in use.
    area.cursor = {0, area.cursor.row + 1};
  } else {
    KeepCursorInArea();
  }
  // A scroll changes rows from the area's top on, and it can lift the cursor above the row where
  // writing began.
  if (area.visible) FlushTextRows(std::min(area.top, firstRow), std::max(area.cursor.row, firstRow));
}

void PlacePostMessageArea(int top) {
  PostMessageArea& area = PostMessages();
  if (!area.visible) MoveMessagesDown(std::clamp(top, 0, BottomRow()));
  area.visible = true;
  FlushTextRows(area.top, area.cursor.row);
}

void NarrowTextRows(int columns) {
  const TextSize size = TextScreenSize();
  if (columns >= size.columns) return;
  const std::span<TextCell> cells = TextCells();
  // Closes the gaps between rows in place: from 100 to 80 columns, row 1 moves from cell 100 to
  // cell 80. Targets lie before their sources, so ascending order overwrites nothing unread.
  for (int row = 1; row < size.rows; ++row) {
    const std::span<TextCell> kept = TextRow(row).first(columns);
    std::copy(kept.begin(), kept.end(), cells.begin() + row * columns);
  }
  std::fill(cells.begin() + size.rows * columns, cells.end(), TextCell{});
}

void FitTextScreenToConsole(TextModeFit fit) {
  const std::optional<TextSize> console = ConsoleTextSize();
  const TextSize screen = TextScreenSize();
  if (!console) {
    SetTextScreenSize(kSmallTextScreen);
  } else if (console->rows < screen.rows && console->columns < screen.columns) {
    if (!fit.narrowToSmallerMode) return;
    NarrowTextRows(console->columns);
    SetTextScreenSize(*console);
  } else if (console->rows > screen.rows && console->columns > screen.columns && fit.switchFromLargerMode) {
    SelectTextModeForScreenSize();
  }
}

void ShowTextPostScreen() {
  if (!SystemTable().conOut) return;
  const bool leavingPost = Engine().state > EngineState::GraphicalSetup;
  if (!leavingPost) Engine().state = EngineState::TextPost;

  SwitchConsoleToText();
  FitTextScreenToConsole({.narrowToSmallerMode = false, .switchFromLargerMode = true});
  ClearConsole();
  if (leavingPost) {
    RepublishBootLogoNotDisplayed();
    return;
  }
  // The picture comes after the clear, which would wipe it. The flush then starts at the first row
  // below the picture.
  PlacePostMessageArea(DrawBanner());
  Log("text power-on screen shown");
  RunHook(Hook::TextPostScreen);
}

}  // namespace engine
