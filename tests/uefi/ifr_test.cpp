/*
 * Checks how opcodes are walked in a flat run of bytes, where nesting shows only in scopes and the
 * END ops that close them. The fixture builds one small form set and keeps three ops inside it as
 * starting points. Each test then compares the opcodes or positions that a walk yields: direct
 * children, a whole scope, the next sibling, or a range with a given end. The expected lists and
 * the total of 20 depend on the exact tree, so a change to it affects several tests.
 */
#include "uefi/ifr.h"

#include <gmock/gmock.h>

#include "tests/forms/ifr_builder.h"

namespace {

using namespace ifr;
using testing::ElementsAre;
using testing::IsEmpty;

// Works for any walk that yields ops, so children, scopes and ranges can be compared in the same
// way.
template <typename Walk>
std::vector<Code> Opcodes(const Walk& walk) {
  std::vector<Code> opcodes;
  for (IfrOp op : walk) opcodes.push_back(op.opcode());
  return opcodes;
}

// Scopes inside scopes, an empty one, and a form behind them: a walk must stop where its own scope closes, at any
// depth.
class IfrWalkTest : public testing::Test {
 protected:
  // Has to be declared before the ops below, since they point into its bytes and members are
  // initialised in order.
  const Ops ops_ = FormSet(VarStore("Setup", 8) +
                           Form(1, SuppressIf(EqIdVal(1, 0), OneOf({.id = 1}, Option(1, 0) + Option(2, 1))) +
                                       GrayOutIf(True(), Form(3)) + Text(4)) +
                           Form(2));
  IfrOp formSet_ = IfrOp(ops_.bytes.data());
  // The form set's first op is the VarStore. It has no scope, so its next sibling is the first
  // form.
  IfrOp form1_ = formSet_.Next().NextSibling();
  IfrOp suppressIf_ = form1_.Next();
};

TEST_F(IfrWalkTest, ChildrenAreTheOpsDirectlyInsideAScope) {
  EXPECT_THAT(Opcodes(formSet_.Children()), ElementsAre(Code::VarStore, Code::Form, Code::Form));
  EXPECT_THAT(Opcodes(form1_.Children()), ElementsAre(Code::SuppressIf, Code::GrayOutIf, Code::Text));
  // The two options belong to the OneOf and are left out, and so is the END.
  EXPECT_THAT(Opcodes(suppressIf_.Children()), ElementsAre(Code::EqIdVal, Code::OneOf));
  EXPECT_THAT(Opcodes(form1_.NextSibling().Children()), IsEmpty()) << "a scope with only its END";
  EXPECT_THAT(Opcodes(formSet_.Next().Children()), IsEmpty()) << "an op without a scope";
  EXPECT_THAT(Opcodes(IfrOp().Children()), IsEmpty());
}

TEST_F(IfrWalkTest, AScopeIsEveryOpInsideItWithItsClosingEnd) {
  // The first END closes the OneOf, and the second closes the SuppressIf itself.
  EXPECT_THAT(Opcodes(suppressIf_.Scope()),
              ElementsAre(Code::EqIdVal, Code::OneOf, Code::OneOfOption, Code::OneOfOption, Code::End, Code::End));
  EXPECT_THAT(Opcodes(form1_.NextSibling().Scope()), ElementsAre(Code::End));
  EXPECT_THAT(Opcodes(suppressIf_.Next().Scope()), IsEmpty());
  EXPECT_THAT(Opcodes(IfrOp().Scope()), IsEmpty());

  // The form inside the first one is found; the form behind it is not.
  EXPECT_EQ(form1_.Scope().Find(Code::Form), suppressIf_.NextSibling().Next().Next());
  // The Text comes directly behind the GrayOutIf, so finding it would mean that the search ran
  // past the closing END.
  EXPECT_FALSE(suppressIf_.NextSibling().Scope().Find(Code::Text));
  EXPECT_FALSE(form1_.Scope().Find(Code::VarStore));
}

TEST_F(IfrWalkTest, TheNextSiblingLiesBehindTheWholeScope) {
  EXPECT_TRUE(form1_.NextSibling().Is(Code::Form));
  EXPECT_EQ(form1_.NextSibling().As<efi::FormId>(), 2);
  EXPECT_TRUE(suppressIf_.NextSibling().Is(Code::GrayOutIf));
  // Behind the outermost scope there is no further op, so only the address is compared.
  EXPECT_EQ(formSet_.NextSibling().start(), ops_.bytes.data() + ops_.bytes.size());
  EXPECT_FALSE(IfrOp().NextSibling());
}

TEST_F(IfrWalkTest, ARangeWithALastOpEndsThere) {
  const IfrOp end(ops_.bytes.data() + ops_.bytes.size());
  EXPECT_THAT(Opcodes(IfrOp::Range(formSet_, end, IfrOp::Range::Step::Sibling)), ElementsAre(Code::FormSet));
  // Without a step the range visits every op: 13 with content and 7 ENDs.
  EXPECT_EQ(Opcodes(IfrOp::Range(formSet_, end)).size(), 20u);
  // The last op is a limit and is not visited itself.
  EXPECT_THAT(Opcodes(IfrOp::Range(form1_, form1_.Next())), ElementsAre(Code::Form));
}

}  // namespace
