// Configuration text from other drivers: a driver's answer when the working copy asks it for its values, by buffer and
// by name, and the blocks of OFFSET, WIDTH and VALUE that a caller of the form browser hands back.
#include "engine/variables/config_strings.h"

#include "engine/variables/variable_store.h"
#include "engine/variables/variables.h"
#include "tests/forms/values_fixture.h"
#include "tests/fuzz/fixture_machine.h"

namespace {

constexpr size_t kBrowserStoreSize = 64;
constexpr efi::VarStoreId kPairs = 3;
constexpr efi::StringId kSpeed = 0x30;
constexpr efi::StringId kLabel = 0x31;
constexpr uint8_t kLabelLength = 5;
constexpr efi::QuestionId kQuestions = 3;

class ConfigMachine : public fuzz::FixtureMachine<ConfigMachine, forms::ValuesTest> {
 public:
  ConfigMachine() {
    driver.onExtract = [this](std::u16string) { return answer_; };
    driver.buffer = {1, 2, 3, 4};
    using namespace ifr;
    const efi::HiiHandle handle = Publish(
        FormSet(VarStore("Data", 4) + NameValueStore(kPairs) +
                Form(1, Numeric<uint32_t>({.id = 1}) + Numeric<uint16_t>({.id = 2, .offset = kSpeed, .store = kPairs}) +
                            String({.id = 3, .offset = kLabel, .store = kPairs}, kLabelLength))),
        driver.handle);
    firmware.hii.PutString(handle, kSpeed, u"Speed");
    firmware.hii.PutString(handle, kLabel, u"Label");
    EnterSetup();
  }

  // Every request gets the same answer: for the working copy, and for each question's value.
  void Load(const std::u16string& answer) {
    answer_ = answer;
    (void)engine::LoadWorkingVariables();
    for (efi::QuestionId id = 1; id <= kQuestions; ++id) (void)engine::ReadVariableByIndex(Control(id).variable);
  }

 private:
  std::u16string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  ConfigMachine::ForInput().Load(text);

  Bytes store(kBrowserStoreSize);
  (void)engine::ApplyConfigBlocks(text, store);
  return 0;
}
