#include "engine/security/hand_over_lock.h"

#include "tests/forms/values_fixture.h"
#include "uefi/byte_reader.h"
#include "uefi/platform/drive_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/variable_policy.h"

namespace forms {
namespace {

using efi::VariableLockType;

// The variable services' side: takes the rules as they are registered, and refuses what they forbid.
class FakeVariablePolicy : public fake::Single<FakeVariablePolicy> {
 public:
  struct Rule {
    std::u16string name;
    Guid vendor;
    VariableLockType lock;
    uint32_t minSize, maxSize, attributesCantHave;
    std::u16string stateName;
    Guid stateVendor;
    uint8_t stateValue;
  };

  explicit FakeVariablePolicy(fake::Variables& variables) : variables_(variables) {
    protocol_.RegisterVariablePolicy = fake::Service<&FakeVariablePolicy::Register>::Call;
    (void)InstallProtocol(protocol_);
    variables.writeFilter = [this](std::u16string_view name) { return Check(name); };
  }

  std::vector<Rule> rules;

 private:
  static std::u16string NameAt(ByteSpan bytes) {
    std::u16string name;
    for (ByteReader in(bytes); const Result<uint16_t> character = in.U16();) {
      if (*character == 0) return name;
      name.push_back(*character);
    }
    return u"(no end)";
  }

  Status Register(const efi::VariablePolicyEntry* entry) {
    const auto header = *entry;
    const ByteSpan whole = ByteSpanAt(entry, header.size);
    if (header.version != efi::VariablePolicyEntry::kVersion || header.offsetToName >= header.size) {
      return Status::InvalidParameter;
    }
    Rule rule{NameAt(whole.subspan(header.offsetToName)),
              header.vendor,
              header.lockType,
              header.minSize,
              header.maxSize,
              header.attributesCantHave};
    if (rule.lock == VariableLockType::OnVariableState) {
      const auto state = *ByteReader(whole.subspan(sizeof header)).Read<efi::LockOnVariableState>();
      rule.stateVendor = state.vendor;
      rule.stateValue = state.value;
      rule.stateName = NameAt(whole.subspan(sizeof header + sizeof state));
    }
    rules.push_back(rule);
    return Status::Success;
  }

  Status Check(std::u16string_view name) const {
    for (const Rule& rule : rules) {
      if (rule.name != name) continue;
      const bool exists = variables_.store.contains({rule.name, rule.vendor});
      const Bytes state = variables_.Get({rule.stateName.c_str(), rule.stateVendor});
      if (rule.lock == VariableLockType::OnCreate && exists) return Status::WriteProtected;
      if (rule.lock == VariableLockType::OnVariableState && state == Bytes{rule.stateValue}) {
        return Status::WriteProtected;
      }
    }
    return Status::Success;
  }

  fake::Variables& variables_;
  efi::VariablePolicy protocol_{};
};

using HandOverLockTest = ValuesTest;

TEST_F(HandOverLockTest, ThePasswordsAndTheDrivePageAreFixedFromTheHandOverUntilTheNextReset) {
  FakeVariablePolicy policy(firmware.variables);
  ASSERT_EQ(engine::RegisterHandOverLocks(), Status::Success);
  ASSERT_EQ(policy.rules.size(), 3u);
  const FakeVariablePolicy::Rule& state = policy.rules[0];
  EXPECT_EQ(state.lock, VariableLockType::OnCreate);
  EXPECT_EQ(state.minSize, 1u);
  EXPECT_EQ(state.maxSize, 1u);
  EXPECT_EQ(state.attributesCantHave, efi::kVariableNonVolatile) << "a reset must unlock";
  for (const FakeVariablePolicy::Rule& rule : {policy.rules[1], policy.rules[2]}) {
    EXPECT_EQ(rule.lock, VariableLockType::OnVariableState);
    EXPECT_EQ(std::tie(rule.stateName, rule.stateVendor), std::tie(state.name, state.vendor));
    EXPECT_EQ(rule.stateValue, 1);
    EXPECT_EQ(rule.maxSize, efi::VariablePolicyEntry::kNoMaxSize);
  }
  EXPECT_EQ(std::tie(policy.rules[1].name, policy.rules[1].vendor), std::tie(kPasswords.name, kPasswords.vendor));
  EXPECT_EQ(policy.rules[2].name, efi::DriveSecurityVariable::kName);

  // Setup changes the record as often as it likes until it hands over; then nobody does.
  EXPECT_EQ(WriteVariable(kPasswords, kPersistentBootOnly, Bytes{1}), Status::Success);
  EXPECT_EQ(engine::LockAtHandOver(), Status::Success);
  EXPECT_EQ(engine::LockAtHandOver(), Status::Success) << "a second hand-over finds it locked";
  EXPECT_EQ(WriteVariable(kPasswords, kPersistentBootOnly, {}), Status::WriteProtected);
  EXPECT_EQ(WriteVariable({state.name.c_str(), state.vendor}, kVolatileBootOnly, {}), Status::WriteProtected);
  EXPECT_EQ(firmware.variables.Get(kPasswords), Bytes{1});

  firmware.variables.DropVolatile();
  EXPECT_EQ(WriteVariable(kPasswords, kPersistentBootOnly, Bytes{2}), Status::Success) << "after a reset";
}

}  // namespace
}  // namespace forms
