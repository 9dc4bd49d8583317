// The internal forms representation (IFR) of the UEFI specification: the opcodes and layouts of the ops in a form
// package, and IfrOp, the cursor through which they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "uefi/bytes.h"
#include "uefi/protocols/hii.h"

namespace efi {

using VarStoreId = uint16_t;

enum class IfrOpcode : uint8_t {
  None = 0x00,
  Form = 0x01,
  Subtitle = 0x02,
  Text = 0x03,
  Image = 0x04,
  OneOf = 0x05,
  Checkbox = 0x06,
  Numeric = 0x07,
  Password = 0x08,
  OneOfOption = 0x09,
  SuppressIf = 0x0A,
  Locked = 0x0B,
  Action = 0x0C,
  ResetButton = 0x0D,
  FormSet = 0x0E,
  Ref = 0x0F,
  NoSubmitIf = 0x10,
  InconsistentIf = 0x11,
  EqIdVal = 0x12,
  EqIdId = 0x13,
  EqIdValList = 0x14,
  And = 0x15,
  Or = 0x16,
  Not = 0x17,
  Rule = 0x18,
  GrayOutIf = 0x19,
  Date = 0x1A,
  Time = 0x1B,
  String = 0x1C,
  Refresh = 0x1D,
  DisableIf = 0x1E,
  ToLower = 0x20,
  ToUpper = 0x21,
  Map = 0x22,
  OrderedList = 0x23,
  VarStore = 0x24,
  VarStoreNameValue = 0x25,
  VarStoreEfi = 0x26,
  VarStoreDevice = 0x27,
  Version = 0x28,
  End = 0x29,
  Match = 0x2A,
  Get = 0x2B,
  Set = 0x2C,
  Read = 0x2D,
  Write = 0x2E,
  Equal = 0x2F,
  NotEqual = 0x30,
  GreaterThan = 0x31,
  GreaterEqual = 0x32,
  LessThan = 0x33,
  LessEqual = 0x34,
  BitwiseAnd = 0x35,
  BitwiseOr = 0x36,
  BitwiseNot = 0x37,
  ShiftLeft = 0x38,
  ShiftRight = 0x39,
  Add = 0x3A,
  Subtract = 0x3B,
  Multiply = 0x3C,
  Divide = 0x3D,
  Modulo = 0x3E,
  RuleRef = 0x3F,
  QuestionRef1 = 0x40,
  QuestionRef2 = 0x41,
  Uint8 = 0x42,
  Uint16 = 0x43,
  Uint32 = 0x44,
  Uint64 = 0x45,
  True = 0x46,
  False = 0x47,
  ToUint = 0x48,
  ToString = 0x49,
  ToBoolean = 0x4A,
  Mid = 0x4B,
  Find = 0x4C,
  Token = 0x4D,
  StringRef1 = 0x4E,
  StringRef2 = 0x4F,
  Conditional = 0x50,
  QuestionRef3 = 0x51,
  Zero = 0x52,
  One = 0x53,
  Ones = 0x54,
  Undefined = 0x55,
  Length = 0x56,
  Dup = 0x57,
  This = 0x58,
  Span = 0x59,
  Value = 0x5A,
  Default = 0x5B,
  DefaultStore = 0x5C,
  FormMap = 0x5D,
  Catenate = 0x5E,
  Guid = 0x5F,
  Security = 0x60,
  ModalTag = 0x61,
  RefreshId = 0x62,
  WarningIf = 0x63,
  Match2 = 0x64,
};

enum class IfrNumberDisplay : uint8_t { SignedDecimal = 0x00, UnsignedDecimal = 0x10, Hexadecimal = 0x20 };
enum class IfrClockStorage : uint8_t { Variable = 0x00, RealTimeClock = 0x10, WakeupTimer = 0x20, Reserved = 0x30 };

inline constexpr Guid kPlatformSetupFormSetClass = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
inline constexpr Guid kDriverHealthFormSet = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
inline constexpr Guid kUserCredentialFormSet = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;
inline constexpr Guid kStandardFormMapMethod = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;

#pragma pack(push, 1)

struct IfrHeader {
  static constexpr uint8_t kSizeMask = 0x7F;
  static constexpr uint8_t kScope = 0x80;
  IfrOpcode opcode;
  uint8_t sizeAndScope;
};

// The layouts below are the bodies of the ops: what follows the IfrHeader.

struct IfrFormSet {  // Followed by up to three class GUIDs.
  Guid guid;
  StringId title;
  StringId help;
  uint8_t flags;
};

struct IfrForm {
  FormId formId;
  StringId title;
};

struct IfrFormMap {  // Followed by its methods.
  FormId formId;
};

struct IfrFormMapMethod {
  StringId title;
  Guid guid;
};

struct IfrVarStore {  // Followed by an ASCII name.
  Guid guid;
  VarStoreId id;
  uint16_t size;
};

struct IfrVarStoreNameValue {
  VarStoreId id;
  Guid guid;
};

struct IfrVarStoreEfi {  // Followed by an ASCII name.
  VarStoreId id;
  Guid guid;
  uint32_t attributes;
  uint16_t size;
};

struct IfrStatement {
  StringId prompt;
  StringId help;
};

struct IfrText {
  IfrStatement statement;
  StringId text;
};

struct IfrResetButton {
  IfrStatement statement;
  uint16_t defaultId;
};

struct IfrQuestion {
  static constexpr uint8_t kReadOnly = 0x01;
  static constexpr uint8_t kCallback = 0x04;
  static constexpr uint8_t kResetRequired = 0x10;
  IfrStatement statement;
  QuestionId id;
  VarStoreId varStoreId;
  uint16_t varOffsetOrName;
  uint8_t flags;
};

struct IfrNumeric {  // Also a ONE_OF. Followed by the minimum, the maximum and the step, each of the number's size.
  static constexpr uint8_t kSizeMask = 0x03;
  static constexpr uint8_t kDisplayMask = 0x30;
  IfrQuestion question;
  uint8_t flags;

  IfrType type() const { return IfrType(flags & kSizeMask); }
  size_t width() const { return size_t{1} << (flags & kSizeMask); }
  IfrNumberDisplay display() const { return IfrNumberDisplay(flags & kDisplayMask); }
};

struct IfrCheckbox {
  static constexpr uint8_t kStandardDefault = 0x01;
  static constexpr uint8_t kManufacturingDefault = 0x02;
  IfrQuestion question;
  uint8_t flags;
};

struct IfrPassword {
  IfrQuestion question;
  uint16_t minimumLength;
  uint16_t maximumLength;
};

struct IfrString {
  IfrQuestion question;
  uint8_t minimumLength;
  uint8_t maximumLength;
  uint8_t flags;
};

struct IfrOrderedList {
  IfrQuestion question;
  uint8_t maxContainers;
  uint8_t flags;
};

struct IfrDateOrTime {
  static constexpr uint8_t kStorageMask = 0x30;
  IfrQuestion question;
  uint8_t flags;

  IfrClockStorage storage() const { return IfrClockStorage(flags & kStorageMask); }
};

struct IfrAction {  // The configuration string may be left out.
  IfrQuestion question;
  StringId configuration;
};

struct IfrRef {  // May end after any member; with the question alone, the destination is the question's value.
  IfrQuestion question;
  FormId formId;
  QuestionId questionId;
  Guid formSet;
  StringId devicePath;
};

struct IfrOption {  // Followed by the value.
  static constexpr uint8_t kStandardDefault = 0x10;
  static constexpr uint8_t kManufacturingDefault = 0x20;
  StringId text;
  uint8_t flags;
  IfrType type;
};

struct IfrDefault {  // Followed by the value.
  uint16_t defaultId;
  IfrType type;
};

struct IfrCheck {  // INCONSISTENT_IF and NO_SUBMIT_IF.
  StringId error;
};

struct IfrEqIdVal {
  QuestionId questionId;
  uint16_t value;
};

struct IfrEqIdId {
  QuestionId left;
  QuestionId right;
};

struct IfrEqIdValList {  // Followed by the 16-bit values.
  QuestionId questionId;
  uint16_t count;
};

struct IfrQuestionRef3 {  // Both members may be left out.
  StringId devicePath;
  Guid formSet;
};

struct IfrStorageAccess {  // GET and SET.
  VarStoreId varStoreId;
  uint16_t varOffsetOrName;
  IfrType type;
};

struct IfrExtension {  // A GUID op that gives a formset its class or subclass.
  static constexpr uint8_t kClass = 3;
  static constexpr uint8_t kSubclass = 4;
  Guid guid;
  uint8_t kind;
  uint16_t value;
};

#pragma pack(pop)

static_assert(sizeof(IfrFormSet) == 21 && sizeof(IfrFormMapMethod) == 18 && sizeof(IfrVarStoreEfi) == 24);
static_assert(sizeof(IfrQuestion) == 11 && sizeof(IfrRef) == 33);

}  // namespace efi

// One op of a form package, or none. The package must have been validated, so that every op lies inside it and every
// scope has its END; after that no read through an IfrOp can leave the op. An absent op reads as zeros.
class IfrOp {
 public:
  class Iterator;
  class Range;

  IfrOp() = default;
  explicit IfrOp(const uint8_t* start) : start_(start) {}

  explicit operator bool() const { return start_ != nullptr; }
  bool operator==(const IfrOp&) const = default;

  const uint8_t* start() const { return start_; }
  efi::IfrOpcode opcode() const { return start_ ? efi::IfrOpcode(start_[0]) : efi::IfrOpcode::None; }
  size_t size() const { return start_ ? start_[1] & efi::IfrHeader::kSizeMask : 0; }
  bool opensScope() const { return start_ && (start_[1] & efi::IfrHeader::kScope); }

  template <typename... Opcodes>
  bool Is(Opcodes... opcodes) const {
    return ((opcode() == opcodes) || ...);
  }

  // The bytes of the body from `offset` on.
  ByteSpan Body(size_t offset = 0) const {
    const size_t skipped = sizeof(efi::IfrHeader) + offset;
    return skipped < size() ? ByteSpan(start_ + skipped, size() - skipped) : ByteSpan();
  }

  // The body from `offset` on as a T. Members that the op is too short to hold are zero.
  template <typename T>
  T As(size_t offset = 0) const {
    T value{};
    CopyBytes(MutableBytesOf(value), Body(offset));
    return value;
  }

  // The op that follows: the first one inside the scope, if this op opens one.
  IfrOp Next() const { return IfrOp(start_ + size()); }

  // The op that follows this one and its whole scope.
  IfrOp NextSibling() const {
    if (!start_) return {};
    const uint8_t* op = start_;
    int depth = 0;
    do depth += StepOver(op);
    while (depth > 0);
    return IfrOp(op);
  }

  // Every op inside the scope, at any depth, with the closing END. Empty for an op without a scope.
  Range Scope() const;

  // The ops directly inside the scope, without the closing END.
  Range Children() const;

 private:
  // Moves `op` to the op behind it, and says by how much that changes the depth of scopes: the walks of many ops go
  // straight over bytes that were checked whole before.
  static int StepOver(const uint8_t*& op) {
    const int change =
        (op[1] & efi::IfrHeader::kScope ? 1 : 0) - (efi::IfrOpcode(op[0]) == efi::IfrOpcode::End ? 1 : 0);
    op += op[1] & efi::IfrHeader::kSizeMask;
    return change;
  }

  const uint8_t* start_ = nullptr;
};

// Steps op by op, or from sibling to sibling. A range of a scope ends where the scope closes, which the steps find as
// they go: a walk of the scope's ops needs no walk ahead to its end.
class IfrOp::Iterator {
 public:
  enum class Step : uint8_t { Op, Sibling };

  Iterator(IfrOp op, IfrOp last, Step step) : op_(op), last_(last), step_(step) {}

  IfrOp operator*() const { return op_; }
  void operator++() {
    if (step_ == Step::Sibling) {
      op_ = op_.NextSibling();
      return;
    }
    const uint8_t* at = op_.start();
    depth_ += StepOver(at);
    op_ = IfrOp(at);
  }
  // Without a last op, a walk of every op ends behind the END that closes the scope, and a walk of the siblings at it.
  bool operator==(std::default_sentinel_t) const {
    if (!op_ || last_) return op_ == last_;
    return step_ == Step::Op ? depth_ < 0 : op_.Is(efi::IfrOpcode::End);
  }

 private:
  IfrOp op_;
  IfrOp last_;
  int depth_ = 0;
  Step step_;
};

// The ops from `first` up to, but not including, `last`; or, without `last`, to the end of the scope that `first` lies
// in. An empty range has no first op.
class IfrOp::Range {
 public:
  using Step = Iterator::Step;

  Range() = default;
  Range(IfrOp first, IfrOp last, Step step = Step::Op) : first_(first), last_(last), step_(step) {}

  Iterator begin() const { return {first_, last_, step_}; }
  std::default_sentinel_t end() const { return {}; }

  // The first op with one of the opcodes, or none.
  template <typename... Opcodes>
  IfrOp Find(Opcodes... opcodes) const {
    for (IfrOp op : *this) {
      if (op.Is(opcodes...)) return op;
    }
    return {};
  }

 private:
  IfrOp first_;
  IfrOp last_;
  Step step_ = Step::Op;
};

inline IfrOp::Range IfrOp::Scope() const { return opensScope() ? Range(Next(), {}) : Range(); }

inline IfrOp::Range IfrOp::Children() const { return opensScope() ? Range(Next(), {}, Range::Step::Sibling) : Range(); }
