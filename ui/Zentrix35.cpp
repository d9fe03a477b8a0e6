// Program start: the application, then the main window, the postfix window and
// the title dialog (both hidden until called), then the event loop. A problem
// file named on the command line is opened once the loop runs.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include "ui/Dialogs.h"
#include "ui/U_GetTitle.h"
#include "ui/U_PostFix.h"
#include "ui/U_Zentrix35.h"

namespace {

// For the start check in the test script only: once the window is on screen,
// ask it to close as a user would, and report whether it was really shown.
void ArmStartCheck(TForm1& form, int& exitCode) {
    const QByteArray delay = qgetenv("ZENTRIX_START_CHECK_MS");
    if (delay.isEmpty()) return;
    exitCode = 3;
    QTimer::singleShot(delay.toInt(), &form, [&form, &exitCode] {
        const bool shown = form.isVisible() && form.windowHandle() != nullptr && form.windowHandle()->isExposed();
        exitCode = shown ? 0 : 4;
        form.close();
    });
}

// The problem file named on the command line, if any. --help, --version and
// bad options print their text and end the program here.
QString ProblemFileArgument(const QApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop solver for integer puzzles."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A problem file (.prb) to open."),
                                 QStringLiteral("[file]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("zentrix: give one problem file at most.\n", stderr);
        std::exit(EXIT_FAILURE);  // as the parser ends on a bad option
    }
    return files.isEmpty() ? QString() : files.constFirst();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentrix"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTRIX_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentrix/zentrix.png")));
    const QString problemFile = ProblemFileArgument(application);

    TQtDialogs dialogs;
    TForm1 form(dialogs);
    TPostFixForm postFix;
    TGetTitle getTitle;
    form.AttachPostFixForm(&postFix);
    dialogs.AttachTitleDialog(&getTitle);

    int exitCode = 0;
    ArmStartCheck(form, exitCode);
    form.show();
    if (!problemFile.isNull())
        QTimer::singleShot(0, &form, [&form, problemFile] { form.OpenFileFromCommandLine(problemFile); });
    const int loopCode = QApplication::exec();
    return loopCode != 0 ? loopCode : exitCode;
}
