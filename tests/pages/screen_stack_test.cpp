// What the pages do for the on-screen keyboard that lies over them.
#include "pages/screen_stack.h"

#include "tests/pages/setup_fixture.h"
#include "ui/widgets/widget_host.h"

namespace {

using pages::PageItemNode;
using pages::WidgetKind;

using ScreenStackTest = SetupTest;

// Only the first children are followed, down to the first state image.
TEST_F(ScreenStackTest, AKeyboardsPartialDrawingRefreshesTheFirstStateImageDownTheFirstChildren) {
  InSetup([&] {
    const ui::Ref<PageItemNode> page(new PageItemNode(WidgetKind::Page));
    PageItemNode& list = page->AppendChild(WidgetKind::VerticalList);
    PageItemNode& first = list.AppendChild(WidgetKind::StateImage);
    PageItemNode& second = page->AppendChild(WidgetKind::StateImage);
    int asked[2] = {};
    first.record.access = [&] { return ++asked[0], ui::EnableState::Normal; };
    second.record.access = [&] { return ++asked[1], ui::EnableState::Normal; };
    pages::ShowPageTree(*page);
    const int shown[2] = {asked[0], asked[1]};

    Seam<ui::IWidgetHost>::Get()->RefreshFirstStateImage();
    EXPECT_EQ(asked[0], shown[0] + 1);
    EXPECT_EQ(asked[1], shown[1]);

    list.Remove();
    Seam<ui::IWidgetHost>::Get()->RefreshFirstStateImage();
    EXPECT_EQ(asked[1], shown[1] + 1) << "the page's first child is the other state image now";
  });
}

}  // namespace
