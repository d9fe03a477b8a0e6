#pragma once

#include <map>

#include <QByteArray>
#include <QPointF>
#include <QString>

// Where the board draws each variable over the problem's picture: a place
// per variable name, as fractions (0 to 1) of the picture's width and
// height, so it holds at any size. Kept beside the problem file, in a side
// file of its own (NAME.prb.board), so the .prb file stays as every reader
// of it knows it. A name the problem no longer has is kept as it is.
struct BoardPlacement {
    // By name as the user typed it; names compare ignoring letter case, as
    // the compiler finds variables.
    std::map<QString, QPointF> Places;

    // The place of a variable, if it has one.
    const QPointF* Find(const QString& name) const;
    // Sets (or, with no place, removes) the place of a variable.
    void Set(const QString& name, const QPointF* place);
    bool operator==(const BoardPlacement&) const = default;
};

// The side file of the problem file at problemPath.
QString BoardFileFor(const QString& problemPath);

// What reading a side file gave: no file is no error (Found false); a file
// that cannot be read whole gives Error, and no places.
struct BoardReadResult {
    BoardPlacement Placement;
    bool Found = false;
    QString Error;
};
BoardReadResult ReadBoardFile(const QString& path);

// The side file's bytes, one JSON object:
// {"zentrix_board": 1, "places": {"A": [0.25, 0.5], ...}}
QByteArray BoardFileBytes(const BoardPlacement& placement);
// Written as a problem file is: a new file beside it, renamed over it once whole.
bool WriteBoardFile(const QString& path, const BoardPlacement& placement, QString& error);
