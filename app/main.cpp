// Program start: the application, then the main window, the postfix window and
// the title dialog (both hidden until called), then the event loop. A problem
// file named on the command line is opened once the loop runs.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QIcon>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/Dialogs.h"
#include "app/TitleDialog.h"
#include "app/PostfixWindow.h"
#include "app/MainWindow.h"

namespace {

// For the start checks of the tests only: once the window is on screen, ask
// it to close as a user would, and report whether it was really shown (4 if
// not) with its frame, title bar included, inside its screen's available
// area (5 if not, with both on standard error).
void ArmStartCheck(MainWindow& window, int& exitCode) {
    const QByteArray delay = qgetenv("ZENTRIX_START_CHECK_MS");
    if (delay.isEmpty()) return;
    exitCode = 3;
    QTimer::singleShot(delay.toInt(), &window, [&window, &exitCode] {
        const bool shown = window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed();
        const QRect frame = window.frameGeometry();
        const QRect room = window.screen()->availableGeometry();
        exitCode = !shown ? 4 : room.contains(frame) ? 0 : 5;
        if (exitCode == 5)
            std::fprintf(stderr, "zentrix: frame %d,%d %dx%d outside the screen's %d,%d %dx%d\n", frame.x(), frame.y(),
                         frame.width(), frame.height(), room.x(), room.y(), room.width(), room.height());
        window.close();
    });
}

// The program's command line: an optional problem file, --help and --version.
void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Desktop solver for integer puzzles."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A problem file (.prb) to open."),
                                 QStringLiteral("[file]"));
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Zentrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENTRIX_VERSION));
}

// Whether the command line holds one of the options, before any "--" (what
// follows that are file names).
bool AsksFor(int argc, char* argv[], std::initializer_list<const char*> options) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--") return false;
        for (const char* option : options)
            if (argument == option) return true;
    }
    return false;
}

// Whether the command line asks only for the help or the version text.
bool AsksForHelpOrVersion(int argc, char* argv[]) {
    return AsksFor(argc, argv, {"-h", "--help", "-?", "-v", "--version"});
}

// --help-all lists the window system's options too, so it is answered once
// that system has started; a window system that needs no display serves, as
// no window is shown.
void PrepareHelpAll(int argc, char* argv[]) {
    if (AsksFor(argc, argv, {"--help-all"})) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// --help and --version need no display: they are answered before the window
// system is reached (a desktop program that aborts without one would fail in
// a terminal or a build script). Qt's own options are not known here and do
// not spoil the answer.
[[noreturn]] void AnswerHelpOrVersion(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    NameApplication();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    parser.showHelp(EXIT_SUCCESS);
}

// Where no display can be reached Qt's window system ends the program with an
// abort. So when the user chose no window system, one that needs no display
// stands behind the usual one, and the command line is still read (a wrong
// one says so); the program then says that no display was found.
enum class DisplayGuard { None, NoDisplay, Fallback };

DisplayGuard GuardDisplay(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || AsksFor(argc, argv, {"-platform", "--platform"}))
        return DisplayGuard::None;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (wayland) return DisplayGuard::None;  // Qt's own choice between its window systems
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb;offscreen" : "offscreen");
    return x11 ? DisplayGuard::Fallback : DisplayGuard::NoDisplay;
}

// Once the command line was read: whether the window has a display, else
// why not, on standard error. Programs started from the window get the
// user's environment as it was.
bool HasDisplay(DisplayGuard guard) {
    if (guard == DisplayGuard::None) return true;
    qunsetenv("QT_QPA_PLATFORM");
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return true;
    if (guard == DisplayGuard::NoDisplay)
        std::fputs("zentrix: no display was found (DISPLAY and WAYLAND_DISPLAY are not set). The window needs a "
                   "desktop; zentrix-solve solves problems without one.\n",
                   stderr);
    else
        std::fprintf(stderr,
                     "zentrix: the display %s could not be opened. The window needs a desktop; zentrix-solve "
                     "solves problems without one.\n",
                     qgetenv("DISPLAY").constData());
    return false;
}

// The problem file named on the command line, if any. Bad options print
// their text and end the program here.
QString ProblemFileArgument(const QApplication& application) {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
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
    if (AsksForHelpOrVersion(argc, argv)) AnswerHelpOrVersion(argc, argv);
    PrepareHelpAll(argc, argv);
    const DisplayGuard guard = GuardDisplay(argc, argv);
    QApplication application(argc, argv);
    NameApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentrix/zentrix.png")));
    const QString problemFile = ProblemFileArgument(application);
    if (!HasDisplay(guard)) return EXIT_FAILURE;

    QtDialogs dialogs;
    MainWindow window(dialogs);
    PostfixWindow postfix;
    TitleDialog titleDialog;
    window.AttachPostfixWindow(&postfix);
    dialogs.AttachTitleDialog(&titleDialog);

    int exitCode = 0;
    ArmStartCheck(window, exitCode);
    window.show();
    if (!problemFile.isNull())
        QTimer::singleShot(0, &window, [&window, problemFile] { window.OpenFileFromCommandLine(problemFile); });
    const int loopCode = QApplication::exec();
    return loopCode != 0 ? loopCode : exitCode;
}
