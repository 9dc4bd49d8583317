#include "forms/tables/form_tables.h"

#include <algorithm>
#include <span>

#include "forms/tables/op_accessors.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_forms.h"

namespace forms {
namespace {

using IndexKey = decltype(IndexedQuestion::key);

// Rule ids and question ids are numbered apart, so a rule's key lies above those of all questions.
constexpr uint32_t kRuleKeyBase = 0x10000;

IndexKey KeyOf(efi::HiiHandle handle, uint32_t id) { return {reinterpret_cast<uintptr_t>(handle), id}; }

IndexKey KeyOf(const ControlRecord* control) {
  return KeyOf(control->handle, control->questionId + (control->type == ControlType::Rule ? kRuleKeyBase : 0));
}

// The controls with that key in the page's formset, in page order.
std::span<const IndexedQuestion> LookUp(PageIndex pageIndex, uint32_t id) {
  const PageRecord* page = GetPageRecord(pageIndex);
  if (!page || !page->handle) return {};

  const IndexKey key = KeyOf(page->handle, id);
  const std::vector<IndexedQuestion>& index = Tables().questionIndex;
  const auto first =
      std::partition_point(index.begin(), index.end(), [&](const IndexedQuestion& entry) { return entry.key < key; });
  return {first, std::find_if(first, index.end(), [&](const IndexedQuestion& entry) { return entry.key != key; })};
}

ControlRecord* FirstOnPage(std::span<const IndexedQuestion> controls, PageIndex page) {
  for (const IndexedQuestion& entry : controls) {
    if (entry.control->page == page) return entry.control;
  }
  return nullptr;
}

template <typename Predicate>
PageRecord* FindLivePage(Predicate matches) {
  for (PageRecord& page : Tables().pages) {
    if (page.handle && matches(page)) return &page;
  }
  return nullptr;
}

}  // namespace

FormTables& Tables() { return ModuleState<FormTables>(); }

PageRecord* GetPageRecord(size_t index) { return index < Tables().pages.size() ? &Tables().pages[index] : nullptr; }

VariableRecord* GetVariableRecord(size_t index) {
  return index < Tables().variables.size() ? &Tables().variables[index] : nullptr;
}

ControlRecord* GetPageControl(size_t pageIndex, size_t position) {
  const PageRecord* page = GetPageRecord(pageIndex);
  return page && page->handle && position < page->controls.size() ? page->controls[position] : nullptr;
}

std::optional<VariableIndex> FindVariableByKey(uint32_t key) {
  return FindVariable([&](const VariableRecord& variable) { return variable.varStoreId == key; });
}

PageRecord* FindPageByFormSetAndFormId(const Guid& formSet, efi::FormId formId) {
  return FindLivePage([&](const PageRecord& page) { return page.formId == formId && page.formSet.guid == formSet; });
}

PageRecord* FindFormSetPageByGuid(const Guid& formSet) {
  return FindLivePage([&](const PageRecord& page) { return page.formSet.guid == formSet; });
}

bool IsBoardTopLevelPage(const PageRecord& page) {
  using enum efi::BoardForm;
  constexpr efi::BoardForm kForms[] = {Favorites, Main, Tuning, Advanced, Monitor, Boot, Tools, Exit};
  return page.formSet.guid == efi::kBoardFormSetGuid &&
         std::count(std::begin(kForms), std::end(kForms), efi::BoardForm{page.formId}) != 0;
}

std::vector<PageRecord*> DynamicPages() {
  std::vector<PageRecord*> pages;
  for (PageRecord& page : Tables().pages) {
    if (page.handle && page.dynamic) pages.push_back(&page);
  }
  return pages;
}

ControlRecord* FindQuestion(PageIndex page, efi::QuestionId id) {
  const auto questions = LookUp(page, id);
  if (ControlRecord* own = FirstOnPage(questions, page)) return own;
  return questions.empty() ? nullptr : questions.front().control;
}

const ControlRecord* FindRule(PageIndex page, uint8_t id) { return FirstOnPage(LookUp(page, kRuleKeyBase + id), page); }

std::optional<VariableIndex> FindVariableByVarStoreId(efi::VarStoreId id, const ControlRecord& control) {
  return FindVariable(
      [&](const VariableRecord& variable) { return variable.owner == control.handle && variable.varStoreId == id; });
}

const ListedVariableRecord* FindListedVariable(const Guid& guid) {
  for (const ListedVariableRecord& listed : Tables().listedVariables) {
    if (listed.guid == guid) return &listed;
  }
  return nullptr;
}

void IndexQuestions() {
  std::vector<IndexedQuestion>& index = Tables().questionIndex;
  index.clear();
  for (const PageRecord& page : Tables().pages) {
    for (ControlRecord* control : page.controls) {
      if (control->handle && (IsQuestionOp(control->op) || control->type == ControlType::Rule))
        index.push_back({KeyOf(control), control});
    }
  }
  std::stable_sort(index.begin(), index.end(), [](auto& left, auto& right) { return left.key < right.key; });
}

}  // namespace forms
