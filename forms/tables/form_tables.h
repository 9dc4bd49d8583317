// The live page, control and variable tables. They start as the built-in setup data, and the parse of the HII database
// rebuilds them. Until the next parse a record keeps its address and its index, whatever formsets come and go.
#pragma once

#include <deque>
#include <vector>

#include "forms/tables/records.h"

namespace forms {

// A question or rule under its formset's handle and its id; a rule's id lies above those of all questions.
struct IndexedQuestion {
  std::pair<uintptr_t, uint32_t> key;
  ControlRecord* control;
};

struct FormTables {
  std::deque<PageRecord> pages;          // By PageIndex.
  std::deque<VariableRecord> variables;  // By VariableIndex; the engine's own come first.
  std::deque<ControlRecord> controls;    // Storage only: reach a control through its page.
  std::vector<ListedVariableRecord> listedVariables;

  // The setup pages keep these two up to date.
  PageIndex currentPage = kRootPage;
  PageIndex defaultParentPage = kRootPage;  // The parent of the dynamic pages.

  std::vector<IndexedQuestion> questionIndex;  // See IndexQuestions.
};

FormTables& Tables();

// Null for an index beyond the table.
PageRecord* GetPageRecord(size_t index);
VariableRecord* GetVariableRecord(size_t index);

// The control at that position of the page, or null. A page without a formset has none.
ControlRecord* GetPageControl(size_t page, size_t position);

// Visits the controls of the pages that have a formset behind them, in page and form order.
template <typename Visit>
void ForEachLiveControl(Visit visit) {
  for (const PageRecord& page : Tables().pages) {
    if (!page.handle) continue;
    for (const ControlRecord* control : page.controls) visit(*control);
  }
}

// The first variable whose record satisfies the predicate.
template <typename Predicate>
std::optional<VariableIndex> FindVariable(Predicate matches) {
  VariableIndex index = 0;
  for (const VariableRecord& variable : Tables().variables) {
    if (matches(variable)) return index;
    ++index;
  }
  return std::nullopt;
}

// The first variable with that varstore id, whichever formset declared it.
std::optional<VariableIndex> FindVariableByKey(uint32_t key);

// The first page with a formset behind it that matches, or null.
PageRecord* FindPageByFormSetAndFormId(const Guid& formSet, efi::FormId formId);
PageRecord* FindFormSetPageByGuid(const Guid& formSet);

// Whether the page is one of the board's forms that the advanced mode shows as tabs.
bool IsBoardTopLevelPage(const PageRecord& page);

// The entry pages of the other drivers' formsets, in table order.
std::vector<PageRecord*> DynamicPages();

// The question with that id on the page, or else on the first other page of the same formset; or null.
ControlRecord* FindQuestion(PageIndex page, efi::QuestionId id);

// The rule with that id on the page, or null.
const ControlRecord* FindRule(PageIndex page, uint8_t id);

// The variable that the control's formset declared under the varstore id.
std::optional<VariableIndex> FindVariableByVarStoreId(efi::VarStoreId id, const ControlRecord& control);

const ListedVariableRecord* FindListedVariable(const Guid& guid);

// Rebuilds the index behind FindQuestion and FindRule. Whoever adds or removes controls calls it afterwards.
void IndexQuestions();

}  // namespace forms
