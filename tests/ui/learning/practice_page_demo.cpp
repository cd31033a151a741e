// Shows the practice page, for looking at it on a display:
//   practice_page_demo [LearningDemo options] [--items ID,ID,...] [--index N] [--score N]
//                      [--press TOKEN+TOKEN...]
// --items fixes the set instead of drawing it; --press answers the current item as if those keys
// were pressed (modifier tokens, then one key; see KeyPresses.h).
// On an X display the capture reads the real keyboard layout.
#include "KeyPresses.h"
#include "LearningDemo.h"

#include "model/ShortcutLibrary.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "platform/x11/X11Services.h"
#include "ui/learning/KeyCaptureView.h"
#include "ui/learning/PracticeView.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    LearningDemo demo(argc, argv,
                      {{"items", "the set, by ids", "ids"},
                       {"index", "the task's index", "n", "0"},
                       {"score", "the points", "n", "0"},
                       {"press", "keys to answer the first item with", "tokens"}});
    AppModel &model = demo.model();
    model.setPracticeIndex(demo.options().value("index").toInt());
    model.setPracticeScore(demo.options().value("score").toInt());

    FakeKeyboardLayout fakeLayout;
    std::unique_ptr<X11Services> desktop;
    KeyboardLayout *layout = &fakeLayout;
    if (QGuiApplication::platformName() == u"xcb" && !demo.options().isSet("press")) {
        desktop = std::make_unique<X11Services>();
        layout = &desktop->keyboardLayout();
    }

    PracticeView::Draw draw;
    if (demo.options().isSet("items")) {
        const QStringList ids = demo.options().value("items").split(u',');
        draw = [&model, ids](int) {
            QList<Shortcut> items;
            for (const QString &id : ids) {
                for (const Shortcut &shortcut : model.allShortcuts()) {
                    if (shortcut.id() == id)
                        items.append(shortcut);
                }
            }
            return items;
        };
    } else {
        draw = [&model](int count) { return model.weightedPracticeItems(count); };
    }
    auto *page = new PracticeView(model, *layout, draw);
    if (demo.options().isSet("press")) {
        const auto press = KeyPresses::press(demo.options().value("press").split(u'+'), fakeLayout);
        QCoreApplication::sendEvent(page->captureView(), press.get());
    }
    return demo.run(page, &PracticeView::pageTitle);
}
