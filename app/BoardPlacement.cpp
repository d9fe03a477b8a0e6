/*
 * Holds the places of a board's variables and moves them to and from a small JSON side file.
 * Reading runs a chain of checks, from existence through size and syntax to each single point, and
 * the first that fails fills Error and returns. Writing turns the placement into bytes first and
 * leaves the replacing of the file to WriteFileAtomically.
 */
#include "app/BoardPlacement.h"

#include <string>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "problem/AtomicFile.h"

namespace {

constexpr char kFormatKey[] = "zentrix_board";
constexpr char kPlacesKey[] = "places";
constexpr qint64 kLargestFile = 1 << 20;  // far more than 50 places take

// The fraction of a place's coordinate, when it is one.
bool Fraction(const QJsonValue& value, double& fraction) {
    if (!value.isDouble()) return false;
    fraction = value.toDouble();
    return fraction >= 0 && fraction <= 1;
}

QString ReadError(const QString& path, const QString& reason) {
    return QStringLiteral("The board's places in %1 could not be read: %2. The file is left as it is.")
        .arg(path, reason);
}

}  // namespace

// The map orders its keys by exact letters, so its own lookup would miss "a" for "A"; hence the
// walk. The pointer leads into Places and holds only until Set erases that entry, which it does
// even when it replaces a place.
const QPointF* BoardPlacement::Find(const QString& name) const {
    for (const auto& [placed, place] : Places)
        if (placed.compare(name, Qt::CaseInsensitive) == 0) return &place;
    return nullptr;
}

void BoardPlacement::Set(const QString& name, const QPointF* place) {
    // Entries in another letter case go first: setting "a" over "A" would otherwise leave both.
    for (auto it = Places.begin(); it != Places.end();)
        it = it->first.compare(name, Qt::CaseInsensitive) == 0 ? Places.erase(it) : std::next(it);
    if (place != nullptr) Places[name] = *place;
}

QString BoardFileFor(const QString& problemPath) {
    return problemPath + QStringLiteral(".board");
}

BoardReadResult ReadBoardFile(const QString& path) {
    BoardReadResult result;
    QFile file(path);
    if (!QFileInfo(path).exists()) return result;
    result.Found = true;
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.Error = ReadError(path, file.errorString().isEmpty() ? QStringLiteral("not a file") : file.errorString());
        return result;
    }
    // Tested before readAll, so an oversized file is never loaded; exactly 1048576 bytes still
    // pass.
    if (file.size() > kLargestFile) {
        result.Error = ReadError(path, QStringLiteral("it is larger than a board's places can be"));
        return result;
    }
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        result.Error = ReadError(path, QStringLiteral("%1 at character %2").arg(parse.errorString()).arg(parse.offset));
        return result;
    }
    const QJsonObject top = json.object();
    // A missing or non-numeric format value reads as 0 and fails here too.
    if (!json.isObject() || top.value(QLatin1String(kFormatKey)).toInt() != 1 ||
        !top.value(QLatin1String(kPlacesKey)).isObject()) {
        result.Error = ReadError(path, QStringLiteral("it holds no board's places"));
        return result;
    }
    const QJsonObject places = top.value(QLatin1String(kPlacesKey)).toObject();
    for (auto it = places.begin(); it != places.end(); ++it) {
        const QJsonArray point = it.value().toArray();
        double x = 0, y = 0;
        // A value that is no array reads as an empty one, so the size test catches it before
        // point[0] is touched.
        if (it.key().isEmpty() || point.size() != 2 || !Fraction(point[0], x) || !Fraction(point[1], y)) {
            result.Error = ReadError(path, QStringLiteral("the place of \"%1\" is no pair of fractions from 0 to 1")
                                               .arg(it.key()));
            // Drops the places already taken: with A at [0.25, 0.5] and B at [2, 0], A is stored,
            // B fails, and neither is returned.
            result.Placement = {};
            return result;
        }
        result.Placement.Places[it.key()] = QPointF(x, y);
    }
    return result;
}

QByteArray BoardFileBytes(const BoardPlacement& placement) {
    QJsonObject places;
    for (const auto& [name, place] : placement.Places) places.insert(name, QJsonArray{place.x(), place.y()});
    QJsonObject top;
    top.insert(QLatin1String(kFormatKey), 1);
    top.insert(QLatin1String(kPlacesKey), places);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool WriteBoardFile(const QString& path, const BoardPlacement& placement, QString& error) {
    // Kept in a variable because the string_view below only borrows these bytes.
    const QByteArray bytes = BoardFileBytes(placement);
    std::string failure;
    if (WriteFileAtomically(std::filesystem::path(path.toStdString()), std::string_view(bytes.constData(), bytes.size()),
                            failure))
        return true;
    error = QString::fromStdString(failure);
    return false;
}
