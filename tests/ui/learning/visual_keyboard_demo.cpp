// Shows the visual keyboard page, for looking at it on a display:
//   visual_keyboard_demo [LearningDemo options] [--filter TOKEN]... [--select TOKEN] [--search TEXT]
#include "LearningDemo.h"

#include "ui/learning/KeyCapButton.h"
#include "ui/learning/VisualKeyboardView.h"

int main(int argc, char **argv)
{
    LearningDemo demo(argc, argv,
                      {{"filter", "modifier filter token", "token"},
                       {"select", "the key to select", "token"},
                       {"search", "search text", "text"}});
    AppModel &model = demo.model();
    model.setSelection(SidebarSelection::keyboard());
    // An unknown token yields no filter and is skipped. A token given twice is switched on and off
    // again.
    for (const QString &token : demo.options().values("filter")) {
        if (const auto filter = ModifierFilters::fromRawValue(token))
            model.toggleModifier(*filter);
    }
    if (demo.options().isSet("search"))
        model.setSearch(demo.options().value("search"));
    auto *page = new VisualKeyboardView(model);
    if (demo.options().isSet("select")) {
        // Only the first cap with the token is clicked. The two caps of ⌘ share one selection, so
        // a click on the second would clear what the first selected. A token without a cap selects
        // nothing.
        for (KeyCapButton *cap : page->caps()) {
            if (cap->token() == demo.options().value("select")) {
                cap->click();
                break;
            }
        }
    }
    // The title goes in as a function, not as finished text.
    return demo.run(page, &VisualKeyboardView::pageTitle);
}
