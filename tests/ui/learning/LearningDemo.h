#pragma once

// What the learning pages' demo programs share: a window laid out as the main window lays out a
// page (the sidebar's width, the page title above the page), over one application state with
// in-memory services. Options every demo takes:
//   --lang cs|en   --size WxH   --extra N (custom shortcuts)   --active APP
//   --grab FILE    (saves the window as a picture once it is laid out, and quits)

#include "ui/library/LibraryFixture.h"

#include "ui/common/AppBackdrop.h"
#include "ui/common/SidebarStandIn.h"
#include "ui/common/Theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class LearningDemo
{
public:
    LearningDemo(int &argc, char **argv, const QList<QCommandLineOption> &pageOptions) : m_app(argc, argv)
    {
        LibraryFixture::installLanguageStore();
        m_parser.addOptions({
            {"lang", "UI language", "cs|en", "en"},
            {"size", "window size", "WxH", "980x650"},
            {"extra", "custom shortcuts to add", "n", "0"},
            {"active", "the active application", "name"},
            {"grab", "save the window to this file and quit", "file"},
        });
        m_parser.addOptions(pageOptions);
        m_parser.process(m_app);
        LibraryFixture::setLanguage(m_parser.value("lang") == u"cs" ? AppLanguage::cs : AppLanguage::en);
        QList<Shortcut> extra;
        for (int i = 0; i < m_parser.value("extra").toInt(); ++i) {
            extra.append(Shortcut(QStringLiteral("custom-%1").arg(i),
                                  QStringLiteral("Custom action %1").arg(i),
                                  {QStringLiteral("⌃"), QStringLiteral("⌥"), QString::number(i % 10)},
                                  Shortcut::Category::profi, {QStringLiteral("Demo & Co")},
                                  QStringLiteral("A custom shortcut made for the demo.")));
        }
        m_fixture = std::make_unique<LibraryFixture>(extra);
        if (m_parser.isSet("active"))
            m_fixture->workspace.activate({m_parser.value("active"), 4242, true});
        QCoreApplication::processEvents();
    }

    QCommandLineParser &options() { return m_parser; }
    LibraryFixture &fixture() { return *m_fixture; }
    AppModel &model() { return *m_fixture->model; }

    /// Shows the page under its title until the window is closed, or grabs it.
    int run(QWidget *page, const std::function<QString()> &title)
    {
        AppBackdrop window;
        window.setWindowTitle(QStringLiteral("Kavrino: ") + title());
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new SidebarStandIn(&window));
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        auto *heading = new QLabel(title());
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(Theme::roundedFont(24, QFont::Bold));
        heading->setContentsMargins(22, 0, 22, 0);
        heading->setFixedHeight(66);
        QObject::connect(&Localization::shared(), &Localization::languageChanged, heading,
                         [heading, title] { heading->setText(title()); });
        column->addWidget(heading);
        column->addWidget(page, 1);
        row->addLayout(column, 1);

        const QStringList size = m_parser.value("size").split(u'x');
        window.resize(size.value(0).toInt(), size.value(1).toInt());
        window.move(0, 0);
        window.show();
        if (m_parser.isSet("grab")) {
            const QString file = m_parser.value("grab");
            // After the deferred work of the first show (focus, layouts).
            QTimer::singleShot(200, &window, [&window, file] {
                window.grab().save(file);
                QCoreApplication::quit();
            });
        }
        return m_app.exec();
    }

private:
    QApplication m_app;
    QCommandLineParser m_parser;
    std::unique_ptr<LibraryFixture> m_fixture;
};
