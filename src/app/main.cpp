#include "settings/AppSettings.h"
#include "app/BenchmarkMarks.h"
#include "app/CommandLine.h"
#include "gui/main/MainWindow.h"
#include "gui/common/InteractiveAction.h"
#include "gui/common/MessageBoxPrompts.h"
#include "gui/common/OverrideCursor.h"
#include "gui/common/SystemClipboard.h"
#include "app/SingleInstance.h"
#include "app/QtTranslation.h"
#include "platform/FolderWorkLock.h"
#include "platform/HelpAndVersion.h"
#include "platform/Log.h"
#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// Errors that reach the top of an interactive handler end in a message box, never a crash:
// the event loop is a boundary an exception must not cross.
class VorlentApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        runInteractive(m_prompts, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

    // The program's message boxes, handed to every window.
    UserPrompts &prompts() { return m_prompts; }

private:
    MessageBoxPrompts m_prompts;
};

} // namespace

int main(int argc, char **argv)
{
    if (answerHelpOrVersion(argc, argv, "vorlent", CommandLine::usage()))
        return 0;
    VorlentApplication app(argc, argv);
    // Benchmarks only (bench/client); gone before the application.
    std::unique_ptr<BenchmarkMarks> marks;
    if (BenchmarkMarks::requested()) {
        marks = std::make_unique<BenchmarkMarks>();
        marks->markFirstPaint("LoginDialog", "login-shown");
        marks->markFirstPaint("MainWindow", "main-shown");
        app.installEventFilter(marks.get());
        marks->startProbe();
    }
    app.setApplicationName(QStringLiteral("Vorlent"));
    app.setDesktopFileName(QStringLiteral("org.example.Vorlent"));
    // The icon installed with the desktop entry (hicolor theme); the tray falls back to a standard one.
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("vorlent")));
    app.setQuitOnLastWindowClosed(true);
    // Qt's own texts (the buttons of every question, file dialogs, context menus) in Russian.
    QtTranslation translation;
    translation.install(QStringLiteral("ru"));

    const CommandLine cl = CommandLine::parse(app.arguments().mid(1), defaultSettingsPath());
    SingleInstance instance;
    if (!instance.anotherRunning())
        instance.listen();
    else if (!cl.allowSecondInstance && instance.activateRunning())
        return 0;

    Log::setPath(defaultLogPath());
    OverrideCursor busyCursor;
    BusyIndicator::install(&busyCursor);
    SystemClipboard clipboard;
    Clipboard::install(&clipboard);

    MainWindow form(cl.settingsPath, app.prompts());
    // One program of the user works the outbox and inbox; a second window or a running agent
    // leaves this window without them, and the user is told who has them.
    FolderWorkLock folderLock;
    if (!folderLock.tryLock())
        form.setFolderWorkHeld(folderLock.heldMessage());
    QObject::connect(&instance, &SingleInstance::activationRequested, &form,
                     &MainWindow::activateFromAnotherStart);
    try {
        if (!form.startUp())
            return 0;
    } catch (const std::exception &e) { // main: a failed start-up ends the program with its box
        app.prompts().tell(QString::fromUtf8(e.what()), UserPrompts::Icon::Error);
        return 1;
    }
    // A terminated session closes the window the normal way, so its settings are kept.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::terminationRequested, &form, &QWidget::close);
    form.show();
    if (marks)
        marks->watchRefresh(form.findChild<QTimer *>(QStringLiteral("refreshTimer")), form.refreshCycle(),
                            BenchmarkMarks::tickIntervalRequested());
    return app.exec();
}
