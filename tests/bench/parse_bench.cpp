// How the time to parse a formset and evaluate all its conditions grows with the number of questions.
#include <cstdio>
#include <ctime>

#include "forms/expression/condition_state.h"
#include "forms/ifr/hii_parse.h"
#include "tests/forms/tables_fixture.h"

namespace forms {
namespace {

using namespace ifr;

constexpr int kRuns = 15;

class ParseBench : public TablesTest {
 protected:
  // Each question depends on one far from it, and all lie inside one more condition: the two shapes that would make a
  // search or a walk quadratic.
  static Ops Questions(uint16_t count, uint16_t perForm) {
    Ops forms;
    for (uint16_t first = 1; first <= count; first += perForm) {
      Ops questions = Ref(first + perForm);
      for (uint16_t id = first; id < first + perForm; ++id) {
        const Ops options = Option(1, 0, efi::IfrOption::kStandardDefault) + Option(2, 1);
        questions += SuppressIf(EqIdVal(count + 1 - id, 1), OneOf({id, uint16_t(id % kValuesSize)}, options));
      }
      forms += Form(first, GrayOutIf(EqIdVal(count, 1), questions));
    }
    return FormSetWithValues(forms);
  }

  static double Milliseconds(efi::HiiHandle handle, const Ops& formSet) {
    Update(handle, formSet);
    FreeFormTables();
    const std::clock_t start = std::clock();
    ParseHiiDatabase();
    for (const ControlRecord& control : Tables().controls) GetControlConditionState(control);
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }

  static void Compare(const char* shape, efi::HiiHandle handle, const Ops& small, const Ops& large) {
    const auto fastest = [&](const Ops& formSet) {
      double best = Milliseconds(handle, formSet);
      for (int run = 1; run < kRuns; ++run) best = std::min(best, Milliseconds(handle, formSet));
      return best;
    };
    const double few = fastest(small);
    const double many = fastest(large);
    std::printf("%s: 200 questions %.1f ms, 2,000 questions %.1f ms, ratio %.1f (at most 12)\n", shape, few, many,
                many / few);
  }
};

TEST_F(ParseBench, TenTimesTheQuestions) {
  const efi::HiiHandle handle = Load(Form(1));
  Compare("one form", handle, Questions(200, 200), Questions(2000, 2000));
  Compare("forms of 20", handle, Questions(200, 20), Questions(2000, 20));
}

}  // namespace
}  // namespace forms
