// The records that describe the setup's forms: pages, their controls, and the variables behind the questions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"
#include "uefi/ifr.h"
#include "uefi/protocols/hii.h"

namespace forms {

class FormPackage;

using PageIndex = uint16_t;
using VariableIndex = uint32_t;

inline constexpr PageIndex kRootPage = 0;
inline constexpr PageIndex kNoPage = 0xFFFF;

// A condition that compares a listed variable with this value marks its control as the template of a list.
inline constexpr uint16_t kListPlaceholder = 0xFFFF;

enum class ControlType : uint16_t {
  Placeholder = 0,
  Reference = 1,
  TextLine = 2,
  Text = 3,
  Date = 4,
  Time = 5,
  OneOf = 6,
  Subtitle = 8,
  InconsistentIf = 9,
  Checkbox = 10,
  Numeric = 11,
  Password = 13,
  OrderedList = 15,
  String = 19,
  NoSubmitIf = 22,
  Action = 27,
  ResetButton = 28,
  Rule = 29,
  Submenu = 30,
  TaggedCheckbox = 31,
};

// What someone who logged in with the user password gets of a control. Anything but ByCondition overrides the
// control's conditions, for the administrator too.
enum class UserAccess : uint8_t { ByCondition = 0, Editable = 1, ReadOnly = 2, Hidden = 3 };

struct ControlOption {
  efi::StringId text = 0;
  uint64_t value = 0;

  bool operator==(const ControlOption&) const = default;
};

struct ExtraDefault {
  uint16_t defaultId = 0;
  Bytes value;
};

// One question or statement. A copy stands on its own, and stays usable after its formset has gone.
struct ControlRecord {
  efi::HiiHandle handle = nullptr;  // Null when the formset is not, or no longer, in the HII database.
  ControlType type = ControlType::Placeholder;
  PageIndex page = kRootPage;
  efi::StringId prompt = 0;
  efi::StringId help = 0;
  efi::StringId devicePath = 0;

  // The number of ops inside the scopes of the form's earlier controls. Favourites store it to find the control again.
  uint16_t ordinal = 0;

  // A rule has its rule id here, an InconsistentIf or NoSubmitIf the id of the question it checks, a statement 0.
  efi::QuestionId questionId = 0;
  VariableIndex variable = 0;
  uint16_t varOffset = 0;
  // The variable that the driver's callbacks of the question work on when they name none: the question's own, or for a
  // question without one the first buffer varstore of its formset. Nothing when there is neither.
  std::optional<VariableIndex> callbackVariable;

  PageIndex destinationPage = kNoPage;
  efi::QuestionId destinationQuestion = 0;

  UserAccess userAccess = UserAccess::ByCondition;
  bool resetRequired = false;
  bool readOnly = false;
  bool callback = false;
  bool computedDefault = false;   // The default comes from an expression.
  bool refreshedByEvent = false;  // An event group re-reads the value.
  bool mapped = false;            // The question has READ, WRITE or MAP ops, on a page that honours them.
  uint8_t refreshInterval = 0;    // In fifths of a second; 0 for never.

  // Both have the same size, and are empty for a question without a default.
  Bytes standardDefault;
  Bytes manufacturingDefault;
  std::vector<ExtraDefault> extraDefaults;

  IfrOp op;                       // None for an InconsistentIf or NoSubmitIf, which is the last of its conditions.
  std::vector<IfrOp> conditions;  // The condition ops around the control, outermost first.
  std::shared_ptr<const FormPackage> package;  // Keeps the ops alive.

  // Set in the copies that a list template is expanded into: the number that takes the place of kListPlaceholder in
  // the conditions, and the options that take the place of the template's.
  std::optional<uint16_t> listIndex;
  std::optional<std::vector<ControlOption>> runtimeOptions;
};

struct FormSetGuidRecord {
  Guid guid{};
  uint16_t formSetClass = 0;
  uint16_t subclass = 0;

  bool operator==(const FormSetGuidRecord&) const = default;
};

// One form.
struct PageRecord {
  efi::HiiHandle handle = nullptr;  // Null when the formset is not, or no longer, in the HII database.
  FormSetGuidRecord formSet;
  efi::FormId formId = 0;
  efi::StringId title = 0;
  PageIndex index = kRootPage;
  PageIndex parent = kRootPage;

  bool unlisted = false;  // Gets no tab, although it is a first-level page.
  bool modal = false;
  bool dynamic = false;  // The entry page of another driver's formset.
  bool mapped = false;   // A FORM_MAP with the standard method.

  std::vector<ControlRecord*> controls;  // In form order; never null.
};

enum class VariableKind : uint8_t { Buffer, Efi, NameValue };

struct VariableRecord {
  static constexpr uint32_t kDefaultAttributes = 7;  // Non-volatile, with boot-service and run-time access.

  Guid guid{};
  std::u16string name;
  uint32_t attributes = kDefaultAttributes;
  uint32_t varStoreId = 0;
  VariableKind kind = VariableKind::Buffer;
  bool neverWritten = false;
  bool workingCopyOnly = false;
  efi::HiiHandle owner = nullptr;  // Null while no formset in the HII database uses the variable.
  uint16_t size = 0;
};

enum class ListKind : uint32_t {
  None = 0,
  BootEntries = 1,
  PageActions = 2,
  DriverNotify = 3,
  Languages = 5,
  BbsGroups = 7,
  Drives = 8,
  DynamicPages = 14,
  HealthDrivers = 16,
  HealthControllers = 17,
  DriverOrder = 18,
};

// Gives a meaning to the controls whose condition tests a variable with this GUID.
struct ListedVariableRecord {
  Guid guid{};
  ListKind kind = ListKind::None;
  bool runsAction = false;
  bool startsFirmwareFile = false;  // The file that the GUID names.
  bool startsPath = false;
  bool notifiesBeforeExpansion = false;
  std::u16string paths;  // Separated by '|'.
};

}  // namespace forms
