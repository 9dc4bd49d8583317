// One form as a scrolling list of rows in the page area of the advanced mode.
#pragma once

#include "pages/advanced/question.h"
#include "pages/page_item.h"

namespace pages {

class FormPage {
 public:
  FormPage(PageItemNode& area, forms::PageIndex index);

  void AddBackRow(std::u16string path, void (*goBack)());
  // A row for each control, and for each entry of its lists.
  void AddControls(const forms::PageRecord& page);
  void AddQuestion(const QuestionPtr& question);

  forms::PageIndex GetIndex() const { return index_; }
  PageItemNode& GetNode() const { return *node_; }

  // Rows are counted from the top, the back row included.
  size_t FindRow(uint16_t ordinal) const;
  std::optional<size_t> GetLastFocusedRow() const { return *lastFocusedRow_; }
  // The first row from that one on that takes the focus, else the nearest before it.
  bool FocusNear(size_t row);

  void Tick();

 private:
  void FollowFocus(PageItemNode& row, const QuestionPtr& question);

  forms::PageIndex index_;
  PageTree node_;
  PageItemNode& body_;
  std::vector<QuestionPtr> questions_;  // By row; null for the back row.
  std::shared_ptr<std::optional<size_t>> lastFocusedRow_ = std::make_shared<std::optional<size_t>>();
};

}  // namespace pages
