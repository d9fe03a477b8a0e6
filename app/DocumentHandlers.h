#pragma once

class QDropEvent;
class QMainWindow;
class Dialogs;
class DocumentCommands;
class SolveController;
class WindowDocumentView;
struct MainWindowControls;

// The window's handlers of the problem as a document: edits of its fields
// count as changes; the buttons, menu and popup items of the document
// commands, the recent files and the board's places go to the document
// commands (app/DocumentCommands); the board is copied or saved as a
// picture. Popup items that would change the problem under a run are
// refused while it goes on.
class DocumentHandlers {
public:
    // Connects the controls to their handlers.
    DocumentHandlers(QMainWindow& window, const MainWindowControls& controls, WindowDocumentView& view,
                     DocumentCommands& documents, const SolveController& solving, Dialogs& dialogs);

    // A drag or drop of a variable's name from the board onto the picture
    // view: while a picture is shown, the view takes it, and a drop places
    // the variable there. Whether the event was taken.
    bool DropOnPicture(QDropEvent* event);

private:
    void ConnectFields();
    void ConnectCommands();
    void ConnectPopup();
    void ConnectBoard();
    // An edit of the description or the values, or a toggled option box:
    // the problem counts as modified, unless the program made the change.
    void FieldEdited();
    // The board's popup: the board as a picture, to the clipboard or a PNG file.
    void CopyBoard();
    void SaveBoardPicture();

    QMainWindow& window_;
    const MainWindowControls& controls_;
    WindowDocumentView& view_;
    DocumentCommands& documents_;
    const SolveController& solving_;
    Dialogs& dialogs_;
};
