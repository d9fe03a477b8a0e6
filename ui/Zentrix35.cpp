// Program start: the application, then the main window, the postfix window and
// the title dialog (both hidden until called), then the event loop.
#include <QApplication>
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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentrix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentrix/zentrix.png")));

    TQtDialogs dialogs;
    TForm1 form(dialogs);
    TPostFixForm postFix;
    TGetTitle getTitle;
    form.AttachPostFixForm(&postFix);
    dialogs.AttachTitleDialog(&getTitle);

    int exitCode = 0;
    ArmStartCheck(form, exitCode);
    form.show();
    const int loopCode = QApplication::exec();
    return loopCode != 0 ? loopCode : exitCode;
}
