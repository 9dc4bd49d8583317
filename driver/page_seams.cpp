// The interfaces through which the engine, the forms and the widgets reach the setup pages.
#include "driver/wiring.h"
#include "engine/boot/setup_seams.h"
#include "forms/browser/hii_popup.h"
#include "forms/browser/setup_screens.h"
#include "forms/ifr/package_changes.h"
#include "netupdate/usb_copy.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board/easy_mode_page.h"
#include "pages/board/fan_tuning_page.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/favorites/tree_map_page.h"
#include "pages/graphical_run.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "pages/tools/screen_capture.h"
#include "pages/tools/staged_update.h"
#include "ui/application.h"
#include "ui/widgets/pointer_overlay.h"
#include "ui/widgets/widget_host.h"

namespace driver {
namespace {

class GraphicalSetup final : public engine::GraphicalSetup {
 public:
  Status Run() override { return pages::RunGraphicalSetup(); }
};

class SetupScreens final : public forms::SetupScreens {
 public:
  void OpenResetWithoutSavingDialog() override { pages::OpenResetWithoutSavingDialog(); }
  void OpenSaveAndExitDialog() override { pages::OpenSaveAndExitDialog(); }
  void OpenExitWithoutSavingDialog() override { pages::OpenExitWithoutSavingDialog(); }
  void NavigateBackOrExit() override { pages::NavigateBackOrExit(pages::BackRequest::Driver); }

  void OnGeneralHelpKey() override { pages::OnGeneralHelpKey(); }
  void OnLoadPreviousValuesKey() override { pages::OnLoadPreviousValuesKey(); }
  void OnFavoritesKey() override { pages::OnFavoritesKey(); }
  void OnLoadOptimizedDefaultsKey() override { pages::OnLoadOptimizedDefaultsKey(); }
  void OpenFanTuningPage() override { pages::OpenFanTuningPage(); }
  void OnPlimModeKey() override { pages::OnPlimModeKey(); }
  void OnBootMenuKey() override { pages::OnBootMenuKey(); }
  void OnSaveKey() override { pages::OnSaveKey(); }
  void CaptureScreenHotKey() override { pages::CaptureScreenHotKey(); }
  void OnEscapeKey() override { pages::OnEscapeKey(); }
};

// A form's rows are built when it is opened, so only the one on screen has to follow the tables.
class FormPageViews final : public forms::FormPageViews {
 public:
  void DropPage(forms::PageIndex) override { pages::NoteFormsChanged(); }
  void BuildPage(forms::PageIndex) override { pages::NoteFormsChanged(); }
  void ShowPage(forms::PageIndex page) override { pages::NoteFormsChanged(page); }
};

// A driver's pop-up is one of setup's dialogs while setup is on screen.
class PopupDialogs final : public forms::PopupDialogs {
 public:
  std::optional<size_t> RunButtonBox(std::u16string_view title, std::u16string_view message,
                                     std::span<const Str> buttons) override {
    if (!pages::CurrentPage()) return std::nullopt;
    return pages::RunButtonBox({std::u16string(title), std::u16string(message)}, buttons);
  }
};

class MainLoop final : public ui::IMainLoopClient {
 public:
  void OnMainLoopPass() override {
    forms::ApplyPendingPackageNotifications();
    pages::FollowFormChanges();
  }
};

class WidgetHost final : public ui::IWidgetHost {
 public:
  void ReportInvalidRange(ui::WidgetItem*) override { pages::RunMessageBox({Str::Error, Str::InvalidInputRange}); }
  void ReportLineLimit() override { pages::ShowNotice({Str::LineLimitTitle, Str::LineLimit}); }
  void RefreshFirstStateImage() override { pages::RefreshFirstStateImage(); }
};

class FirmwareImageCheck final : public netupdate::FirmwareImageCheck {
 public:
  bool Passes(ByteSpan image) override { return pages::StagedUpdate::PassesResidentCheck(image); }
};

}  // namespace

void BindPageSeams() {
  Seam<engine::GraphicalSetup>::Bind<GraphicalSetup>();
  Seam<forms::SetupScreens>::Bind<SetupScreens>();
  Seam<forms::FormPageViews>::Bind<FormPageViews>();
  Seam<forms::PopupDialogs>::Bind<PopupDialogs>();
  Seam<ui::IMainLoopClient>::Bind<MainLoop>();
  Seam<ui::IWidgetHost>::Bind<WidgetHost>();
  Seam<netupdate::FirmwareImageCheck>::Bind<FirmwareImageCheck>();
  ui::BindPointerOverlay();
  // Not a seam, but what the pages' widgets start from.
  ui::SetWidgetColors(pages::style::kWidgetColors);
}

}  // namespace driver
