/*
 * Rewrites view angles and the letters that stand for them in the file names of objects. Each step
 * prepares one UPDATE, walks the matching rows, works out the new name and writes only rows whose
 * values change. Two steps take their letters from tables in Migrations, while the last maps names
 * through ViewSides.
 */
#include "TessarinCatalog/Schema/AngleMigrations.h"

#include "TessarinCatalog/Database/Connection.h"
#include "TessarinCatalog/Schema/Migrations.h"
#include "TessarinCore/Angles/AngleLetters.h"
#include "TessarinCore/Angles/ViewSides.h"

namespace tessarin::AngleMigrations {

namespace {

const QString selectAngled = QStringLiteral(
    "SELECT id, filename, view_angle FROM objects WHERE view_angle IS NOT NULL AND view_angle <> ''");

} // namespace

void angleLettersInNames(Connection& db) {
    const auto& letters = Migrations::lettersOf21September();
    Statement update = db.prepare(QStringLiteral("UPDATE objects SET filename = ? WHERE id = ?"));
    for (const Row& row : db.fetchAll(selectAngled)) {
        const auto found = letters.find(row[2].toText());
        // An angle missing from the table passes no letter, but the name still goes through
        // AngleLetters::filename.
        const std::optional<QString> letter =
            found == letters.end() ? std::nullopt : std::optional<QString>(found->second);
        const QString name = row[1].toText();
        const QString renamed = AngleLetters::filename(name, {}, letter);
        if (renamed != name)
            update.execute({renamed, row[0].toInt()});
    }
}

void aboveLettersInNames(Connection& db) {
    Statement update = db.prepare(QStringLiteral("UPDATE objects SET filename = ? WHERE id = ?"));
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT id, filename FROM objects WHERE view_angle = 'above'"))) {
        const QString name = row[1].toText();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only a dot after the first character starts an extension, so ".jpg" is all stem.
        // "pot_U.jpg" splits into "pot_U" and ".jpg" and becomes "pot_A.jpg".
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString extension = dot > 0 ? name.mid(dot) : QString();
        // The size test leaves a stem that is just "_U" alone, as it would have no name before the
        // letter.
        if (stem.endsWith(QLatin1String("_U")) && stem.size() > 2)
            update.execute({stem.chopped(2) + QLatin1String("_A") + extension, row[0].toInt()});
    }
}

void viewsAsOnTheBoard(Connection& db) {
    const auto& legacy = ViewSides::legacy();
    const auto& oldLetters = Migrations::lettersBefore2October();
    Statement update =
        db.prepare(QStringLiteral("UPDATE objects SET view_angle = ?, filename = ? WHERE id = ?"));
    for (const Row& row : db.fetchAll(selectAngled)) {
        const QString angle = row[2].toText();
        const auto code = legacy.find(angle);
        // Angles that are not among the legacy names keep both their angle and their file name.
        if (code == legacy.end())
            continue;
        // Looked up by the old angle, since these are the letters it may have left in the name;
        // the new letter comes from the new code.
        const auto from = oldLetters.find(angle);
        const QStringList strip = from == oldLetters.end() ? QStringList() : from->second;
        const QString name = row[1].toText();
        const QString renamed = AngleLetters::filename(name, strip, ViewSides::letter(code->second));
        // Both columns are written together, so a change in either one is enough to update the
        // row.
        if (code->second != angle || renamed != name)
            update.execute({code->second, renamed, row[0].toInt()});
    }
}

} // namespace tessarin::AngleMigrations
