// Writes IFR op by op, for forms that are too small, too odd or too broken for the formset generator.
//
//   FormSet(Form(1, SuppressIf(EqIdVal(1, 0), Numeric({.id = 2, .offset = 4}))))
#pragma once

#include <string_view>

#include "uefi/byte_writer.h"
#include "uefi/ifr.h"

namespace ifr {

using Code = efi::IfrOpcode;

inline constexpr Guid kFormSetGuid = "0F0F0F0F-1111-4222-8333-444455556666"_guid;
inline constexpr efi::VarStoreId kStore = 1;
inline constexpr efi::StringId kFormSetTitle = 1;
inline constexpr efi::StringId kFormSetHelp = 2;
inline constexpr efi::StringId kFormTitle = 3;

// A run of ops; + joins them.
struct Ops {
  Bytes bytes = {};

  Ops& operator+=(const Ops& more) {
    bytes.insert(bytes.end(), more.bytes.begin(), more.bytes.end());
    return *this;
  }
  friend Ops operator+(Ops first, const Ops& second) { return first += second; }
};

// The fields are written as they are; a string_view with its NUL.
template <typename... Fields>
Ops Op(Code code, const Fields&... fields) {
  // The type of an argument decides how many bytes it takes, so callers pass uint8_t{9} or a typed
  // constant: a bare 9 would go out as an int of four bytes and shift what follows.
  ByteWriter out;
  out.Write(code).U8(0);
  [[maybe_unused]] const auto write = [&]<typename Field>(const Field& field) {
    if constexpr (std::is_same_v<Field, std::string_view>) {
      out.AsciiString(field);
    } else {
      out.Write(field);
    }
  };
  (write(fields), ...);
  Ops op{out.Take()};
  // The length counts the opcode and itself, so an op without fields has 2. It shares this byte
  // with the scope bit at the top, which leaves seven bits: an op has to stay within 127 bytes.
  op.bytes[1] = static_cast<uint8_t>(op.bytes.size());
  return op;
}

// Makes the first op of `opener` open a scope that also holds `content`.
inline Ops Scope(Ops opener, const Ops& content = {}) {
  // Has to come after Op has set the length, as both lie in the second byte. The End added below
  // closes this scope; scopes inside the content have brought their own.
  opener.bytes[1] |= efi::IfrHeader::kScope;
  return opener + content + Op(Code::End);
}

// The order of the members matters, because tests also fill them by position: {1, 0, flags} gives
// id, offset and flags. A store of 0 makes a question without storage.
struct Question {
  efi::QuestionId id = 1;
  uint16_t offset = 0;
  uint8_t flags = 0;
  efi::VarStoreId store = kStore;
  efi::StringId prompt = 0;

  efi::IfrQuestion Header() const { return {{prompt, 0}, id, store, offset, flags}; }
};

inline Ops FormSet(const Ops& content, Guid guid = kFormSetGuid, Guid formSetClass = efi::kPlatformSetupFormSetClass) {
  return Scope(Op(Code::FormSet, efi::IfrFormSet{guid, kFormSetTitle, kFormSetHelp, 1}, formSetClass), content);
}

inline Ops Form(efi::FormId id, const Ops& content = {}) { return Scope(Op(Code::Form, id, kFormTitle), content); }

inline Ops MappedForm(efi::FormId id, const Ops& content) {
  return Scope(Op(Code::FormMap, id, kFormTitle, efi::kStandardFormMapMethod), content);
}

inline Ops VarStore(std::string_view name, uint16_t size, efi::VarStoreId id = kStore, Guid guid = kFormSetGuid) {
  return Op(Code::VarStore, efi::IfrVarStore{guid, id, size}, name);
}

inline Ops EfiVarStore(std::string_view name, uint16_t size, efi::VarStoreId id = kStore, Guid guid = kFormSetGuid) {
  return Op(Code::VarStoreEfi, efi::IfrVarStoreEfi{id, guid, 7, size}, name);
}

inline Ops NameValueStore(efi::VarStoreId id = kStore, Guid guid = kFormSetGuid) {
  return Op(Code::VarStoreNameValue, id, guid);
}

// The cast in the default maximum is needed because ~ promotes a uint8_t to int; it brings the
// value back to 0xFF.
template <typename Number = uint8_t>
Ops Numeric(Question question, const Ops& content = {}, Number minimum = 0, Number maximum = Number(~Number{}),
            Number step = 1) {
  // The op gives the width as a power of two: 0 for uint8_t, 1 for uint16_t, 3 for uint64_t. The
  // three limits are written in that width, so they take 3 bytes for uint8_t and 24 for uint64_t.
  const auto size = static_cast<uint8_t>(__builtin_ctz(sizeof(Number)));
  return Scope(Op(Code::Numeric, question.Header(), size, minimum, maximum, step), content);
}

inline Ops OneOf(Question question, const Ops& options, efi::IfrType type = efi::IfrType::U8) {
  return Scope(Op(Code::OneOf, question.Header(), type), options);
}

template <typename Number = uint8_t>
Ops Option(efi::StringId text, std::type_identity_t<Number> value, uint8_t flags = 0) {
  // type_identity_t keeps Number from being deduced from the value: Option(9, 1) writes a value of
  // one byte, Option<uint64_t>(9, 1) one of eight.
  return Op(Code::OneOfOption, text, flags, efi::IfrType(__builtin_ctz(sizeof(Number))), value);
}

inline Ops Checkbox(Question question, uint8_t defaults = 0, const Ops& content = {}) {
  return Scope(Op(Code::Checkbox, question.Header(), defaults), content);
}

inline Ops String(Question question, uint8_t maximumLength, const Ops& content = {}) {
  return Scope(Op(Code::String, efi::IfrString{question.Header(), 0, maximumLength, 0}), content);
}

// The stored value takes the containers times the width of an option, even with fewer options: 4
// containers of uint64_t occupy 32 bytes.
inline Ops OrderedList(Question question, uint8_t containers, const Ops& options) {
  return Scope(Op(Code::OrderedList, efi::IfrOrderedList{question.Header(), containers, 0}), options);
}

inline Ops Action(Question question, const Ops& content = {}) {
  return Scope(Op(Code::Action, question.Header()), content);
}
inline Ops Text(efi::StringId prompt, efi::StringId text = 0) {
  return Op(Code::Text, efi::IfrText{{prompt, 0}, text});
}

inline Ops Subtitle(efi::StringId prompt, const Ops& content = {}) {
  return Scope(Op(Code::Subtitle, efi::IfrStatement{prompt, 0}, uint8_t{0}), content);
}

// After the form id may come a question id, a formset GUID and a device path.
template <typename... More>
Ops Ref(efi::FormId form, const More&... more) {
  // References made here share the id 0x7000 and have no callback flag, so a test that looks one
  // up by id or expects callbacks writes the op itself. Extra fields make the op longer, and a
  // reader tells the kinds of reference by that length.
  return Op(Code::Ref, Question{.id = 0x7000, .store = 0}.Header(), form, more...);
}

template <typename Value>
Ops Default(uint16_t defaultId, efi::IfrType type, const Value& value) {
  // The caller keeps the width of the value in step with the type: IfrType::U8 goes with
  // uint8_t{9}.
  return Op(Code::Default, defaultId, type, value);
}

// Form compilers write the type "other", or the question's own type with no value in the op.
inline Ops ComputedDefault(const Ops& expression, efi::IfrType type = efi::IfrType::Other, uint16_t defaultId = 0) {
  // Two scopes, one in the other: the default holds a Value op and that holds the expression, so
  // the run ends in two End ops.
  return Scope(Op(Code::Default, defaultId, type), Scope(Op(Code::Value), expression));
}

// The condition stands first in the scope, ahead of the ops that it governs.
inline Ops SuppressIf(const Ops& test, const Ops& content) { return Scope(Op(Code::SuppressIf), test + content); }
inline Ops GrayOutIf(const Ops& test, const Ops& content) { return Scope(Op(Code::GrayOutIf), test + content); }
inline Ops DisableIf(const Ops& test, const Ops& content) { return Scope(Op(Code::DisableIf), test + content); }
inline Ops InconsistentIf(const Ops& test, efi::StringId error = 0) {
  return Scope(Op(Code::InconsistentIf, error), test);
}
inline Ops NoSubmitIf(const Ops& test, efi::StringId error = 0) { return Scope(Op(Code::NoSubmitIf, error), test); }
inline Ops Rule(uint8_t id, const Ops& expression) { return Scope(Op(Code::Rule, id), expression); }

inline Ops True() { return Op(Code::True); }
inline Ops False() { return Op(Code::False); }
inline Ops Number(uint64_t value) { return Op(Code::Uint64, value); }
inline Ops StringRef(efi::StringId id) { return Op(Code::StringRef1, id); }
inline Ops QuestionRef(efi::QuestionId id) { return Op(Code::QuestionRef1, id); }
inline Ops EqIdVal(efi::QuestionId id, uint16_t value) { return Op(Code::EqIdVal, id, value); }

inline Bytes Package(const Ops& ops) {
  // Lengths include their own header: 10 bytes of ops make a package of 14, and a package list of
  // 20 + 14 + 4 = 38 with the list header and the end package.
  const auto size = static_cast<uint32_t>(sizeof(efi::PackageHeader) + ops.bytes.size());
  return ByteWriter().Write(efi::PackageHeader{size, efi::PackageType::Forms}).Append(ops.bytes).Take();
}

inline Bytes PackageList(const Ops& ops, Guid guid) {
  const Bytes package = Package(ops);
  const efi::PackageHeader end{sizeof(end), efi::PackageType::End};
  const auto size = static_cast<uint32_t>(sizeof(efi::PackageListHeader) + package.size() + sizeof(end));
  return ByteWriter().Write(efi::PackageListHeader{guid, size}).Append(package).Write(end).Take();
}

}  // namespace ifr
