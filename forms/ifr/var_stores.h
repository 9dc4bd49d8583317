// Binds the varstores of a formset to records of the variable table, and its questions to their place in them.
#pragma once

#include <vector>

#include "forms/tables/records.h"

namespace forms {

class VarStoreBindings {
 public:
  VarStoreBindings(efi::HiiHandle handle, const Guid& formSet) : handle_(handle), formSet_(formSet) {}

  // Takes over the record of a VARSTORE, VARSTORE_EFI or VARSTORE_NAME_VALUE op, or adds one.
  void BindVarStore(IfrOp op);

  // Sets the variable and the offset of a question.
  void BindQuestion(ControlRecord& control) const;

  // For a question without a varstore: gives it a place, kept only in memory, that no other question uses.
  void BindToPrivateStorage(ControlRecord& control) const;

 private:
  struct Binding {
    efi::VarStoreId id;
    VariableIndex variable;
  };

  std::optional<VariableIndex> FindReusable(const VariableRecord& declared) const;
  // The varstore that a driver means when it asks the browser for its data without naming one.
  std::optional<VariableIndex> DefaultVariable() const;
  std::optional<VariableIndex> FindQuestionVariable(IfrOp question) const;
  VariableIndex NameValueVariable(VariableIndex store, IfrOp question) const;
  VariableIndex PrivateVariable() const;
  bool IsAvailable(const VariableRecord& variable) const { return !variable.owner || variable.owner == handle_; }

  efi::HiiHandle handle_;
  Guid formSet_;
  std::vector<Binding> bindings_;
};

// Every formset has a variable "Setup" under its own GUID, whether it declares one or not.
void AddFormSetSetupVariable(const Guid& formSet);

// Frees the variables of a formset that has gone, for a successor to take over.
void ReleaseVariables(efi::HiiHandle handle);

// Forgets the places of the questions without a varstore, when the variable table is rebuilt.
void ResetPrivateStorage();

}  // namespace forms
