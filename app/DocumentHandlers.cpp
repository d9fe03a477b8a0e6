/*
 * Wires the window's controls to the document commands and handles what needs more than a plain
 * call. Field edits become the modified flag, unless the program itself is changing the fields.
 * Buttons and menu items call their command directly, while popup items and recent files first
 * check that no run is in progress. Variables dropped on the picture and places requested by the
 * board both end in PlaceOnBoard, and the board can also be rendered to the clipboard or a PNG
 * file.
 */
#include "app/DocumentHandlers.h"

#include <filesystem>
#include <string>
#include <string_view>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>

#include "problem/AtomicFile.h"
#include "app/BoardView.h"
#include "app/Dialogs.h"
#include "app/DocumentCommands.h"
#include "app/MainWindowControls.h"
#include "app/RecentFiles.h"
#include "app/SolveController.h"
#include "app/WindowDocumentView.h"

// The connections capture this and use the window as context, so they end with the window. Until
// then this object, and everything it refers to, has to stay alive.
DocumentHandlers::DocumentHandlers(QMainWindow& window, const MainWindowControls& controls, WindowDocumentView& view,
                                   DocumentCommands& documents, const SolveController& solving, Dialogs& dialogs)
    : window_(window), controls_(controls), view_(view), documents_(documents), solving_(solving), dialogs_(dialogs) {
    ConnectFields();
    ConnectCommands();
    ConnectPopup();
    ConnectBoard();
}

void DocumentHandlers::ConnectFields() {
    const PageControls& page = controls_.Page;
    QObject::connect(page.descriptionEdit, &QPlainTextEdit::textChanged, &window_, [this] { FieldEdited(); });
    QObject::connect(page.valuesEdit, &QLineEdit::textChanged, &window_, [this] { FieldEdited(); });
    // Equation edits go to the view instead of FieldEdited, because they count as a change only
    // once the editor is left.
    QObject::connect(page.equationsEdit, &QPlainTextEdit::textChanged, &window_,
                     [this] { view_.EquationsTextChanged(); });
    for (QCheckBox* box : {page.singleLetterVariablesBox, page.repeatsAllowedBox, page.exactDivisionBox})
        QObject::connect(box, &QCheckBox::toggled, &window_, [this] { FieldEdited(); });
}

// The menu items and the saved-setup button are disabled during a run; the
// saved setup, the picture and the CSV export refuse a run themselves as
// well, and a recent file waits here.
void DocumentHandlers::ConnectCommands() {
    const MenuCommands& menus = controls_.Menus;
    // Takes any sender and signal, so buttons and actions share it. The inner lambda has no
    // parameters, which drops the checked value that clicked and triggered carry. It copies
    // handler, so it does not depend on this local helper after the method returns.
    const auto command = [this](auto* sender, auto signal, void (DocumentCommands::*handler)()) {
        QObject::connect(sender, signal, &window_, [this, handler] { (documents_.*handler)(); });
    };
    command(controls_.Page.showSetupButton, &QPushButton::clicked, &DocumentCommands::ShowSavedSetup);
    command(controls_.Solving.saveCsvButton, &QPushButton::clicked, &DocumentCommands::ExportSolutionsCsv);
    command(menus.newAction, &QAction::triggered, &DocumentCommands::NewProblem);
    command(menus.openAction, &QAction::triggered, &DocumentCommands::Open);
    command(menus.saveAction, &QAction::triggered, &DocumentCommands::Save);
    command(menus.saveAsAction, &QAction::triggered, &DocumentCommands::SaveAs);
    command(menus.changeTitleAction, &QAction::triggered, &DocumentCommands::ChangeTitle);
    command(menus.pictureAction, &QAction::triggered, &DocumentCommands::ChangePicture);
    command(menus.changePictureAction, &QAction::triggered, &DocumentCommands::ChangePicture);
    // Connected separately because the signal carries a path, which the helper's handlers without
    // parameters cannot take.
    QObject::connect(menus.recentFiles, &RecentFiles::OpenRequested, &window_, [this](const QString& path) {
        if (!RefuseDuringRun(solving_)) documents_.LoadProblemFile(path);
    });
}

// The popup items call their commands directly; they would change the
// problem, so they wait until a run has ended.
void DocumentHandlers::ConnectPopup() {
    const auto item = [this](QAction* action, void (DocumentCommands::*handler)()) {
        // The run is checked when the item is triggered, not when it is connected, so one
        // connection serves both states.
        QObject::connect(action, &QAction::triggered, &window_, [this, handler] {
            if (!RefuseDuringRun(solving_)) (documents_.*handler)();
        });
    };
    const PopupCommands& popup = controls_.Popup;
    item(popup.newItem, &DocumentCommands::NewProblem);
    item(popup.openItem, &DocumentCommands::Open);
    item(popup.saveItem, &DocumentCommands::Save);
    item(popup.saveAsItem, &DocumentCommands::SaveAs);
    item(popup.changeTitleItem, &DocumentCommands::ChangeTitle);
    item(popup.changePictureItem, &DocumentCommands::ChangePicture);
}

void DocumentHandlers::ConnectBoard() {
    const PageControls& page = controls_.Page;
    QObject::connect(page.board, &BoardView::PlaceRequested, &window_,
                     [this](const QString& name, std::optional<QPointF> place) {
                         documents_.PlaceOnBoard(name, place);
                     });
    QObject::connect(page.copyBoardAction, &QAction::triggered, &window_, [this] { CopyBoard(); });
    QObject::connect(page.saveBoardAction, &QAction::triggered, &window_, [this] { SaveBoardPicture(); });
}

void DocumentHandlers::FieldEdited() {
    // The change signals also fire when a command fills the fields, for example while a file is
    // loaded. Without this check, loading a problem would mark it as modified.
    if (!view_.ProgramChanging()) documents_.SetModified(true);
}

bool DocumentHandlers::DropOnPicture(QDropEvent* event) {
    // Empty when the drag carries something other than a variable, since QMimeData returns no
    // bytes for a format it lacks. Such a drag is not taken.
    const QByteArray name = event->mimeData()->data(QLatin1String(BoardView::kVariableMime));
    QLabel& picture = *controls_.Page.pictureLabel;
    if (name.isEmpty() || picture.pixmap().isNull()) return false;
    // Drag enter and move events are drop events by type and come through here as well. They must
    // be accepted for the drag to go on, but only the drop itself places the variable.
    event->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        documents_.PlaceOnBoard(QString::fromUtf8(name), PlaceInView(event->position(), picture.size()));
    return true;
}

void DocumentHandlers::CopyBoard() {
    QGuiApplication::clipboard()->setImage(controls_.Page.board->Render());
}

// Offered beside the problem's file, with its name.
void DocumentHandlers::SaveBoardPicture() {
    const DocumentState& document = documents_.State();
    FileDialogRequest request;
    request.Title = QStringLiteral("Save the board as a picture");
    request.Filters = {{QStringLiteral("PNG picture (*.png)"), {QStringLiteral("*.png")}}};
    const QFileInfo problem(document.SaveTargetName);
    // Only the last extension is replaced: cave.v2.prb is offered as cave.v2.png in the same
    // folder. A problem without a file gets no suggested name.
    request.FileName = document.SaveTargetName.isEmpty()
                           ? QString()
                           : problem.dir().filePath(problem.completeBaseName() + QStringLiteral(".png"));
    request.InitialFolder = document.InitialFolder;
    request.DefaultExtension = QStringLiteral("png");
    request.ConfirmReplace = true;
    const auto chosen = dialogs_.SaveFile(&window_, request);
    if (!chosen) return;
    QByteArray bytes;
    // The PNG is encoded in memory first, so the file writer gets the finished bytes in one piece.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    controls_.Page.board->Render().save(&buffer, "PNG");
    std::string error;
    // The size is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    if (!WriteFileAtomically(std::filesystem::path(chosen->toStdString()),
                             std::string_view(bytes.constData(), bytes.size()), error))
        dialogs_.Message(&window_, QString::fromStdString(error));
}
