// One fan header while the fan tuning page is open: its graph, which holds what the user has chosen, and the way from
// there to the settings and the chip.
#pragma once

#include "pages/page_item.h"
#include "uefi/platform/fan_control.h"

namespace ui {
class CFanCurveGraph;
}

namespace pages {

class FanEditor {
 public:
  // Shows the header's active settings on the graph, which must have its widget.
  FanEditor(efi::FanType type, PageItemNode& graph);

  efi::FanType GetType() const { return type_; }
  efi::FanPreset GetPreset() const;
  efi::FanControlMode GetMode() const { return mode_; }
  bool IsFanOffAllowed() const;
  bool IsFanOff() const;
  // Whether the points or the fan-off switch differ from what was last applied.
  bool HasUnappliedChanges() const;

  // These two take effect at once.
  void ChoosePreset(efi::FanPreset preset);
  void SwitchMode(efi::FanControlMode mode);

  void SetFanOff(bool off);
  void Apply();
  void Undo();
  // After a calibration, which may have moved the lowest duty.
  void Reload();

 private:
  ui::CFanCurveGraph& Graph() const;
  void ShowWithinLimits(efi::FanSettingsBlock block);
  void ApplySelectedFan();

  efi::FanType type_;
  PageItemNode* graph_;
  efi::FanControlMode mode_;
};

}  // namespace pages
