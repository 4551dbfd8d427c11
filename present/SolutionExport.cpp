/*
 * Writes the current task's solution as three CSV texts: the containers, the box kinds per
 * container and the box positions. It then replaces the old files as one set. exportSolution
 * builds the file base and each file's head lines. walkSolution then moves solut through every
 * container in containerOrder and reads distr and posit after each move, relying on them following
 * solut. WalkGuard returns all three views to their bookmarked rows and re-enables the detail
 * controls however the walk ends. Line assembles each comma-terminated row, csvText quotes texts
 * that need it, and replaceFileSet writes the three files together.
 */
#include "present/SolutionExport.h"

#include "present/SolutionRows.h"
#include "taskdb/DataModule.h"
#include "taskdb/FileSet.h"
#include "taskdb/WorkFolder.h"

#include <QDir>
#include <array>

namespace present {

namespace {

    // CR LF ends every line, including the blank lines between blocks.
    const QString kLineEnd = QStringLiteral("\r\n");

    // One line of values, each followed by a comma.
    class Line {
    public:
        // Goes through csvText, so a text holding a comma, quote or line break stays one quoted
        // field.
        Line& text(const QString& value)
        {
            m_text += csvText(value) + QLatin1Char(',');
            return *this;
        }
        Line& integer(const QVariant& value)
        {
            // A null or unconvertible value prints as 0.
            m_text += QString::number(value.toLongLong()) + QLatin1Char(',');
            return *this;
        }
        // printf formats are free of the locale: the decimal separator is always a point.
        Line& fixed(const char* format, const QVariant& value)
        {
            // "%8.3f" with 87.5 gives "  87.500", padded to eight characters, so the padding
            // blanks belong to the field.
            m_text += QString::asprintf(format, value.toDouble()) + QLatin1Char(',');
            return *this;
        }
        // The comma after the last value stays, as in the header lines.
        QString str() const { return m_text + kLineEnd; }

    private:
        QString m_text;
    };

    // An unknown field gives an invalid QVariant. The Line methods then write an empty text or a
    // zero.
    QVariant at(const taskdb::Dataset& ds, int row, const char* field)
    {
        const int index = ds.fieldIndex(QString::fromLatin1(field));
        return index >= 0 ? ds.value(row, index) : QVariant();
    }
    QString textAt(const taskdb::Dataset& ds, int row, const char* field) { return at(ds, row, field).toString(); }

    // Returns the views to the rows that were current and lets the grids follow again, however the walk ends.
    class WalkGuard {
    public:
        // Bookmarks are taken before anything moves. The distr and posit controls are disabled so
        // the grids bound to them do not follow each container the walk visits.
        explicit WalkGuard(taskdb::TDMForm& dm)
            : m_dm(dm)
            , m_solut(dm.solut.bookmark())
            , m_distr(dm.distr.bookmark())
            , m_posit(dm.posit.bookmark())
        {
            m_dm.distr.disableControls();
            m_dm.posit.disableControls();
        }
        ~WalkGuard()
        {
            // A bookmark of 0 counts as none, so a view with no saved position is left where the
            // walk put it.
            if (m_solut != 0)
                m_dm.solut.gotoBookmark(m_solut);
            if (m_distr != 0)
                m_dm.distr.gotoBookmark(m_distr);
            if (m_posit != 0)
                m_dm.posit.gotoBookmark(m_posit);
            // Controls come back only after the rows are restored, so the grids resume on the
            // original rows.
            m_dm.distr.enableControls();
            m_dm.posit.enableControls();
        }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        taskdb::TDMForm& m_dm;
        taskdb::Dataset::Bookmark m_solut, m_distr, m_posit;
    };

    struct Texts {
        QString containers, kinds, positions;
    };

    // error must not be null. On failure, out holds partial text that the caller discards.
    bool walkSolution(taskdb::TDMForm& dm, Texts& out, QString* error)
    {
        WalkGuard guard(dm);
        taskdb::Dataset& solut = dm.solut;
        const taskdb::Dataset& distr = dm.distr;
        const taskdb::Dataset& posit = dm.posit;
        for (int r : containerOrder(solut)) {
            // Moving solut is what brings distr and posit to this container's rows. A failed move
            // stops the walk with the dataset's error, or a general message when it has none; the
            // guard still restores the views.
            if (!solut.moveTo(r)) {
                *error = solut.lastError().isEmpty() ? QStringLiteral("The solution table could not be read.")
                                                     : solut.lastError();
                return false;
            }
            out.containers += Line()
                                  .text(textAt(solut, r, "Type"))
                                  .integer(at(solut, r, "ContNo"))
                                  .integer(at(solut, r, "BoxLoad"))
                                  .integer(at(solut, r, "VolLoad"))
                                  .fixed("%8.3f", at(solut, r, "VolEff"))
                                  .integer(at(solut, r, "WgtLoad"))
                                  .fixed("%8.3f", at(solut, r, "WgtEff"))
                                  .fixed("%12.2f", at(solut, r, "CostLoad"))
                                  .integer(at(solut, r, "NoseLoad"))
                                  .integer(at(solut, r, "TailLoad"))
                                  .str();
            // In the kinds and positions files, each container's block opens with this line, for
            // example "Container# 3", and closes with a blank line.
            const QString blockHead
                = QStringLiteral("Container# ") + QString::number(at(solut, r, "ContNo").toLongLong()) + kLineEnd;
            out.kinds += blockHead;
            for (int d = 0; d < distr.recordCount(); ++d)
                out.kinds += Line()
                                 .text(textAt(distr, d, "Kind"))
                                 .integer(at(distr, d, "Placed"))
                                 .integer(at(distr, d, "VolSum"))
                                 .integer(at(distr, d, "WgtSum"))
                                 .text(textAt(distr, d, "Mark"))
                                 .str();
            out.kinds += kLineEnd;
            out.positions += blockHead;
            for (int p = 0; p < posit.recordCount(); ++p) {
                Line line;
                line.text(textAt(posit, p, "Kind"));
                for (const char* f : { "BoxNo", "PosX", "PosY", "PosZ", "PosLh", "PosWh", "PosHh", "LoadNo" })
                    line.integer(at(posit, p, f));
                out.positions += line.str();
            }
            out.positions += kLineEnd;
        }
        return true;
    }

} // namespace

QString solutionsFolder() { return QDir(taskdb::workFolder()).filePath(QStringLiteral("solutions")); }

// Example: He said "hi", ok becomes "He said ""hi"", ok" with outer quotes added. A value without
// any of the four special characters is returned unchanged.
QString csvText(const QString& value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool plain = true;
    for (QChar c : value)
        plain = plain && !special.contains(c);
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Example: name "Load A/B", id 42, database 1 gives "Load A_B-Export-42". Database 2 uses
// "Import-" instead, and any other value gives just "-42" after the name.
QString exportFileBase(const QString& taskName, int taskId, int database)
{
    QString id = QString::number(taskId);
    if (database == 1)
        id.prepend(QStringLiteral("Export-"));
    else if (database == 2)
        id.prepend(QStringLiteral("Import-"));
    id.prepend(QLatin1Char('-'));
    // A long name (possible in a database from another program) is shortened, between whole characters, so
    // that every name the export makes stays within the file system's 255 bytes.
    qsizetype room = kMaxExportBaseBytes - id.toUtf8().size();
    QString safe;
    for (char32_t c : taskName.trimmed().toUcs4()) {
        const bool keep = QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'_';
        const QString character = keep ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
        room -= character.toUtf8().size();
        if (room < 0)
            break;
        safe += character;
    }
    // A name that is empty or only blanks falls back to "task"; a name reduced to underscores is
    // kept.
    if (safe.trimmed().isEmpty())
        safe = QStringLiteral("task");
    return safe + id;
}

void removeExportLeftovers(const QString& folder) { taskdb::removeFileSetLeftovers(folder); }

ExportResult exportSolution(taskdb::TDMForm& dm, const QString& folder)
{
    ExportResult result;
    const taskdb::Dataset& tasks = dm.tasks;
    // Without a current task nothing is read or written, and paths stays empty.
    if (tasks.recNo() < 0) {
        result.error = QStringLiteral("There is no current task.");
        return result;
    }
    const QString name = tasks.asString(QStringLiteral("Name"));
    const QString base = exportFileBase(name, tasks.asInt(QStringLiteral("TaskID")), dm.CurrDB);
    const std::array<QString, 3> suffixes { QStringLiteral("-conts.csv"), QStringLiteral("-distr.csv"),
        QStringLiteral("-posit.csv") };
    // The paths are listed in the order containers, kinds, positions, even when the export fails
    // later.
    for (const QString& suffix : suffixes)
        result.paths << QDir(folder).filePath(base + suffix);

    // The name's field starts with its quote when it needs one, so that a reader takes the quotes as quoting.
    const QDate date = tasks.asDate(QStringLiteral("Date"));
    const QString quotedName = csvText(name);
    // An invalid date leaves the first field empty. A plain name such as Bay 1 follows a comma and
    // two blanks; a name needing quotes follows a bare comma.
    const QString firstLine = (date.isValid() ? date.toString(Qt::ISODate) : QString())
        + (quotedName == name ? QStringLiteral(",  ") : QStringLiteral(",")) + quotedName + kLineEnd;
    Texts texts;
    // Each file starts with the task line, a header of comma-terminated column names and a blank
    // line. walkSolution then appends its rows.
    texts.containers = firstLine
        + QStringLiteral("ContType,ContNo,BoxSum,LoadVolume,Volume%,LoadWeight,Weight%,LoadCost,NoseWeight,TailWeight,")
        + kLineEnd + kLineEnd;
    texts.kinds = firstLine + QStringLiteral("BoxKind,BoxSum,VolumeSum,WeightSum,Mark,") + kLineEnd + kLineEnd;
    texts.positions
        = firstLine + QStringLiteral("BoxKind,BoxNo,PosX,PosY,PosZ,PutL,PutW,PutH,LoadNo,") + kLineEnd + kLineEnd;
    QString walkError;
    if (!walkSolution(dm, texts, &walkError)) {
        result.error = walkError;
        return result;
    }

    // The three replace the old three as one set: once the next start or export has run after a crash, the
    // names hold all old or all new files; a reader who opens them during the renames themselves may find
    // both. A failure before the renames (a full disk) leaves the old ones as they were.
    const std::array<const QString*, 3> contents { &texts.containers, &texts.kinds, &texts.positions };
    // The file names are the base plus each suffix, relative to folder, with their text encoded as
    // UTF-8. result.ok comes only from replaceFileSet.
    std::vector<taskdb::SetFile> files;
    for (size_t i = 0; i < contents.size(); ++i)
        files.push_back({ base + suffixes[i], contents[i]->toUtf8() });
    result.ok = taskdb::replaceFileSet(folder, base, files, &result.error);
    return result;
}

} // namespace present
