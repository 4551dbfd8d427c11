/*
 * Builds each printed report as ReportDocument data from the data module's views, then hands it to
 * renderReport. Every builder reads whole tables and the current rows of tasks, conts, boxes, tc,
 * tb, solut and posit through cell, which turns a stored value into the text the view shows. Each
 * builder takes the module by const reference and leaves the current rows alone. The print
 * functions only pair a builder with renderReport, so tests can check the documents or the PDFs
 * without a printer. taskReport takes all its totals from the labels, so taskReportLabels must run
 * first.
 */
#include "present/Reports.h"

#include "lang/Texts.h"
#include "present/SolutionRows.h"
#include "taskdb/DataModule.h"
#include "taskdb/DataModuleUi.h"
#include "taskdb/DecimalText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace present {

namespace {

    // Point sizes for section headings and for the task name, which stand out from the 10-point
    // labels.
    constexpr double kHeadingPoints = 14;
    constexpr double kNamePoints = 12;

    // Caption table entries the task report's labels use.
    constexpr int kCapYes = 61;
    constexpr int kCapNo = 62;
    constexpr int kCapBoxLibrary = 65;
    constexpr int kCapNumber = 66;
    constexpr int kCapLoadWgt = 67;
    constexpr int kCapVolume = 68;
    constexpr int kCapWeight = 69;

    // Left, top, right, bottom.
    const QMarginsF kLibraryMargins { 10, 10, 10, 25 };
    const QMarginsF kTaskMargins { 15, 10, 10, 25 };
    // On landscape A4 (297 x 210 mm) these margins leave 282 x 185 mm. That holds the summary line
    // and, under it, the 262 x 168 mm picture.
    const QMarginsF kImageMargins { 10, 15, 5, 10 };

    // A field's text as the view shows it, in the field's display format.
    QString cell(const taskdb::Dataset& ds, int row, const QString& field)
    {
        // A field name the dataset does not have yields an empty cell instead of an error.
        const int index = ds.fieldIndex(field);
        if (index < 0)
            return {};
        const QVariant v = ds.value(row, index);
        const taskdb::FieldDef& def = ds.fields()[size_t(index)];
        // An empty Boolean reads as false everywhere in the program.
        if (def.type == taskdb::FieldType::Boolean)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // The null test comes after the Boolean case on purpose. If it were moved above it, a null
        // Boolean would print as a blank cell instead of False.
        if (!v.isValid() || v.isNull())
            return {};
        switch (def.type) {
        case taskdb::FieldType::Date:
            return displayDate(v.toDate());
        case taskdb::FieldType::Float:
            // Only the two efficiency fields print as percentages, with two fixed decimals. Cost
            // prints with up to two decimals, but only in the tc and tb views. Every other Float
            // goes through exactDecimalText.
            if (field == QLatin1String("WgtEff") || field == QLatin1String("VolEff"))
                return displayPercent(v.toDouble());
            if (field == QLatin1String("Cost")
                && (ds.name() == QLatin1String("tc") || ds.name() == QLatin1String("tb")))
                return displayCost(v.toDouble());
            return taskdb::exactDecimalText(v.toDouble());
        case taskdb::FieldType::String:
            return v.toString();
        default:
            // Any other type, integer fields included, prints as a whole number through
            // toLongLong.
            return QString::number(v.toLongLong());
        }
    }

    // Reads the field of the dataset's current row. With no current row (recNo below zero, as in
    // an empty view) the text is empty, so no row outside the table is read.
    QString current(const taskdb::Dataset& ds, const QString& field)
    {
        return ds.recNo() >= 0 ? cell(ds, ds.recNo(), field) : QString();
    }

    // One QStringList per record, in record order, with the cells in the order of fields. The
    // caller must keep the fields aligned with the section's columns.
    std::vector<QStringList> rowsOf(const taskdb::Dataset& ds, const QStringList& fields)
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << cell(ds, r, f);
            rows.push_back(cells);
        }
        return rows;
    }

    // Column factories. text aligns left, number aligns right and centred centres; widths are
    // millimetres.
    ReportColumn text(const char* header, double width) { return { QString::fromUtf8(header), width, false, false }; }
    ReportColumn number(const char* header, double width) { return { QString::fromUtf8(header), width, true, false }; }
    ReportColumn centred(const char* header, double width) { return { QString::fromUtf8(header), width, false, true }; }

    // label is plain 10-point text and strong is bold at 10 points unless given a size. heading
    // makes one bold 14-point text at the left edge into a whole band line.
    BandText label(double x, const QString& s) { return { x, s, 10, false }; }
    BandText strong(double x, const QString& s, double points = 10) { return { x, s, points, true }; }
    BandLine heading(const QString& s) { return { { strong(0, s, kHeadingPoints) } }; }

    // Common start of the portrait reports. Each gets the shared footer line and keeps the default
    // page numbers.
    ReportDocument portrait(const char* title, const QMarginsF& margins)
    {
        ReportDocument doc;
        doc.title = QString::fromUtf8(title);
        doc.orientation = QPageLayout::Portrait;
        doc.margins = margins;
        doc.footerLine = footerLine();
        return doc;
    }

} // namespace

// Built at each call, so it carries the application's display name as it stands when the report is
// made.
QString footerLine()
{
    return QStringLiteral("*** %1 %2 ***")
        .arg(QGuiApplication::applicationDisplayName(), QLatin1String(kReportVersion));
}

QString displayDate(const QDate& date)
{
    // The form the task page and the task chooser show, in every language.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString displayCost(double value) { return taskdb::decimalTextUpTo(value, 2); }

QString displayPercent(double value) { return taskdb::decimalText(value, 2); }

// Turns the totals into label texts. Efficiencies get a trailing " %", and the available and total
// figures get a caption word in front. The used and left figures stay bare numbers; taskReport
// places them under those at x = 45, 85 and 130 mm.
TaskReportLabels taskReportLabels(const taskdb::TDMForm& dm, const taskdb::TaskTotals& totals)
{
    TaskReportLabels l;
    l.EffWgtLbl = totals.EffWgt + QStringLiteral(" %");
    l.EffVolLbl = totals.EffVol + QStringLiteral(" %");
    l.CostPckLbl = totals.CostPck;
    l.VolMultLbl = QString::number(dm.VolMult);
    // The active option's BB, a slash, then its BW: 2 and 5 give "2 / 5".
    l.GapsLbl = QStringLiteral("%1 / %2").arg(dm.ActiveOpt.BB).arg(dm.ActiveOpt.BW);
    const taskdb::Dataset& task = dm.tasks;
    // The three turn answers appear only when the current task uses the common rules (DefltOn).
    // Otherwise, or with no current task, the label is the box-library caption. For example,
    // TurnOn true, OnSide false and OnBack true give the Yes, No and Yes captions, separated by
    // two blanks each.
    if (task.recNo() >= 0 && task.asBool(QStringLiteral("DefltOn"))) {
        auto answer = [&](const char* field) {
            return lang::CapText(task.asBool(QString::fromLatin1(field)) ? kCapYes : kCapNo);
        };
        l.TurnsLbl
            = answer("TurnOn") + QStringLiteral("  ") + answer("OnSide") + QStringLiteral("  ") + answer("OnBack");
    } else {
        l.TurnsLbl = lang::CapText(kCapBoxLibrary);
    }
    // QString::number formats in the C locale, so these totals have a point and no digit grouping,
    // whatever the user's locale.
    l.AvlNmbLbl = lang::CapText(kCapNumber) + QString::number(totals.AvlNmb);
    l.AvlWgtLbl = lang::CapText(kCapLoadWgt) + QString::number(totals.AvlWgt);
    l.AvlVolLbl = lang::CapText(kCapVolume) + QString::number(totals.AvlVol);
    l.UsdNmbLbl = QString::number(totals.UsdNmb);
    l.UsdWgtLbl = QString::number(totals.UsdWgt);
    l.UsdVolLbl = QString::number(totals.UsdVol);
    l.TotNmbLbl = lang::CapText(kCapNumber) + QString::number(totals.TotNmb);
    l.TotWgtLbl = lang::CapText(kCapWeight) + QString::number(totals.TotWgt);
    l.TotVolLbl = lang::CapText(kCapVolume) + QString::number(totals.TotVol);
    l.LftNmbLbl = QString::number(totals.LftNmb);
    l.LftWgtLbl = QString::number(totals.LftWgt);
    l.LftVolLbl = QString::number(totals.LftVol);
    return l;
}

// One section with a row per conts record. The widths add up to 190 mm, exactly what A4 portrait
// leaves between the 10 mm margins. Each row has nine field cells plus one joined cell, matching
// the ten columns.
ReportDocument containerLibraryReport(const taskdb::TDMForm& dm)
{
    ReportDocument doc = portrait("KLVR Container Library ", kLibraryMargins);
    ReportSection s;
    s.title.push_back(heading(QStringLiteral("Container Library")));
    s.columns = { text("Container Type", 36), text("Kind", 19), text("Mark", 11), number("LoadWt", 16),
        number("Volume", 20), number("Length", 14), number("Width", 13), number("Height", 14), text("Fill Dir", 15),
        number("Nose/Tail Weight & Posit", 32) };
    const taskdb::Dataset& c = dm.conts;
    for (int r = 0; r < c.recordCount(); ++r) {
        QStringList row;
        for (const char* f : { "Type", "Genus", "Mark", "LoadWt", "Volume", "Length", "Width", "Height", "FillDir" })
            row << cell(c, r, QString::fromLatin1(f));
        // The four nose and tail fields share the last column, joined by single blanks; an empty
        // field still leaves its blank.
        QStringList axles;
        for (const char* f : { "NoseWt", "TailWt", "NoseDL", "TailDL" })
            axles << cell(c, r, QString::fromLatin1(f));
        row << axles.join(QLatin1Char(' '));
        s.rows.push_back(row);
    }
    doc.sections.push_back(std::move(s));
    return doc;
}

ReportDocument boxLibraryReport(const taskdb::TDMForm& dm)
{
    ReportDocument doc = portrait("KLVR Box Library", kLibraryMargins);
    ReportSection s;
    s.title.push_back(heading(QStringLiteral("Box Library")));
    s.columns = { text("Box Kind", 32), text("Mark", 10), number("Weight", 14), number("Volume", 18),
        number("Length", 14), number("Width", 13), number("Height", 14), centred("OnSide", 15), centred("OnBack", 16),
        centred("TurnOn", 15), text("Description", 29) };
    // Eleven fields for the eleven columns, whose widths again total 190 mm. Boolean turn fields
    // print True or False through cell.
    s.rows = rowsOf(dm.boxes,
        { "Kind", "Mark", "Weight", "Volume", "Length", "Width", "Height", "OnSide", "OnBack", "TurnOn", "Descr" });
    doc.sections.push_back(std::move(s));
    return doc;
}

// Two sections printed one after the other. The task's header lines and its container summary
// title the tc table. The box summary then titles the tb table, and each table repeats its own
// column header.
ReportDocument taskReport(const taskdb::TDMForm& dm, const TaskReportLabels& l)
{
    ReportDocument doc = portrait("KLVR Task Report", kTaskMargins);
    const taskdb::Dataset& task = dm.tasks;

    ReportSection containers;
    // x values are millimetres from the left of the printable area. Values start at fixed offsets
    // so that the lines align, for example 24 for the name, the description and the net cost.
    containers.title = {
        { { label(0, QStringLiteral("Task Name: ")), strong(24, current(task, "Name"), kNamePoints),
            label(128, QStringLiteral("Date:")), label(142, current(task, "Date")) } },
        { { label(0, QStringLiteral("Totals:  Vol.Util:")), label(33, l.EffVolLbl),
            label(64, QStringLiteral("Wgt.Util:")), label(82, l.EffWgtLbl) } },
        { { label(0, QStringLiteral("Description: ")), label(24, current(task, "Descr")) } },
        { { label(0, QStringLiteral("Net Cost:")), label(24, l.CostPckLbl), label(64, QStringLiteral("Gaps:")),
            label(82, l.GapsLbl) } },
        { { label(0, QStringLiteral("Common Turn Rules = ")), label(38, current(task, "DefltOn")),
            label(50, QStringLiteral(":   TurnOn / OnSide / OnBack:")), label(104, l.TurnsLbl),
            label(140, QStringLiteral("Vol.Mult:")), label(158, l.VolMultLbl) } },
        heading(QStringLiteral("Containers to Load: ")),
        { { label(0, QStringLiteral("SUMMARY  -  Available:")), label(45, l.AvlNmbLbl), label(85, l.AvlWgtLbl),
            label(130, l.AvlVolLbl) } },
        { { label(30, QStringLiteral("Used:")), label(45, l.UsdNmbLbl), label(85, l.UsdWgtLbl),
            label(130, l.UsdVolLbl) } },
    };
    // Ten columns totalling 184 mm. That fits the 185 mm that A4 portrait leaves between the task
    // margins of 15 and 10 mm.
    containers.columns = { text("Container Type", 40), number("Cost", 17), number("Avail", 12), number("Used", 12),
        text("Mark", 11), number("LoadWgt", 18), number("Volume", 20), number("Length", 18), number("Width", 18),
        number("Height", 18) };
    containers.rows
        = rowsOf(dm.tc, { "Type", "Cost", "Avail", "Used", "Mark", "LoadWt", "Volume", "Length", "Width", "Height" });

    ReportSection boxes;
    boxes.title = {
        heading(QStringLiteral("Box Set to Pack: ")),
        { { label(0, QStringLiteral("SUMMARY  - Total:")), label(45, l.TotNmbLbl), label(85, l.TotWgtLbl),
            label(130, l.TotVolLbl) } },
        { { label(30, QStringLiteral("Left:")), label(45, l.LftNmbLbl), label(85, l.LftWgtLbl),
            label(130, l.LftVolLbl) } },
    };
    boxes.columns = { text("Box Kind", 40), number("Cost", 17), number("Total", 12), number("Used", 12),
        text("Mark", 11), number("Weight", 18), number("Volume", 20), number("Length", 18), number("Width", 18),
        number("Height", 18) };
    // The Used column is filled from tb's Placed field and the Total column from its Total field.
    boxes.rows
        = rowsOf(dm.tb, { "Kind", "Cost", "Total", "Placed", "Mark", "Weight", "Volume", "Length", "Width", "Height" });

    doc.sections.push_back(std::move(containers));
    doc.sections.push_back(std::move(boxes));
    return doc;
}

// Reports the container in the current solut row. The list of every loaded container comes first
// when that row is the first in containerOrder. Then every posit row follows, the view holding the
// selected container's positions.
ReportDocument solutionReport(const taskdb::TDMForm& dm)
{
    ReportDocument doc = portrait("KLVR Solution", kTaskMargins);
    const taskdb::Dataset& solut = dm.solut;
    const std::vector<int> order = containerOrder(solut);
    // With no current solut row (selected below zero), the list is left out and only the positions
    // section prints.
    const int selected = solut.recNo();

    // The list of all loaded containers heads the report of the first container. (Looking for number 1 would
    // miss it whenever the numbers start elsewhere.)
    if (selected >= 0 && !order.empty() && order.front() == selected) {
        ReportSection list;
        list.title = {
            { { label(0, QStringLiteral("Solution for a task: ")), strong(36, current(dm.tasks, "Name"), kNamePoints),
                label(128, QStringLiteral("Date:")), label(142, current(dm.tasks, "Date")) } },
            heading(QStringLiteral("Container Total Load Data: ")),
        };
        list.columns = { text("Container Type", 36), number("Cont No", 14), number("Box Sum", 14), number("Weight", 18),
            number("Util,%", 15), number("Volume", 20), number("Util,%", 15), number("Cost", 18), number("NoseWgt", 17),
            number("TailWgt", 17) };
        // Rows follow containerOrder rather than record order, the same order the solution export
        // walks. The two Util,% cells print through displayPercent.
        for (int r : order) {
            QStringList row;
            for (const char* f : { "Type", "ContNo", "BoxLoad", "WgtLoad", "WgtEff", "VolLoad", "VolEff", "CostLoad",
                     "NoseLoad", "TailLoad" })
                row << cell(solut, r, QString::fromLatin1(f));
            list.rows.push_back(row);
        }
        doc.sections.push_back(std::move(list));
    }

    ReportSection positions;
    // The title names the selected container by the ContNo and Type of the current solut row.
    positions.title = { { { label(0, QStringLiteral("Box Space Positions for Cont. No: ")),
        strong(60, current(solut, "ContNo")), strong(72, current(solut, "Type")) } } };
    positions.columns
        = { text("Box Kind", 38), number("Box No", 15), number("Pos X", 15), number("Pos Y", 15), number("Pos Z", 15),
              number("Put L", 15), number("Put W", 15), number("Put H", 15), number("Load No", 18), text("Mark", 12) };
    positions.rows
        = rowsOf(dm.posit, { "Kind", "BoxNo", "PosX", "PosY", "PosZ", "PosLh", "PosWh", "PosHh", "LoadNo", "Mark" });
    doc.sections.push_back(std::move(positions));
    return doc;
}

// One landscape section with no columns, so no table prints. It has a bold summary line with the
// task name and date, then the 262 x 168 mm picture the callback draws.
ReportDocument imageReport(const taskdb::TDMForm& dm, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    ReportDocument doc;
    doc.title = QStringLiteral("KLVR Image");
    doc.orientation = QPageLayout::Landscape;
    doc.margins = kImageMargins;
    // One page: the picture takes the room a page number would need.
    doc.pageNumbers = false;
    ReportSection s;
    s.summary = { { { strong(0, QStringLiteral("Loading Image for a task: ")),
        strong(50, current(dm.tasks, "Name"), kNamePoints), strong(140, QStringLiteral("Date: ")),
        strong(152, current(dm.tasks, "Date")) } } };
    s.picture.size = QSizeF(262, 168);
    s.picture.draw = draw;
    doc.sections.push_back(std::move(s));
    return doc;
}

ReportDocument imageReport(const taskdb::TDMForm& dm, const QImage& picture)
{
    // The lambda captures the image by value, so the callback stays usable after the caller's
    // variable is gone. drawImage stretches the image into the target rectangle, whatever its
    // aspect ratio.
    return imageReport(dm, [picture](QPainter& painter, const QRectF& target) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    });
}

// Each print entry builds its document fresh from the views as they stand. The result and error
// come straight from renderReport.
bool printContainerLibrary(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error)
{
    return renderReport(containerLibraryReport(dm), printer, error);
}

bool printBoxLibrary(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error)
{
    return renderReport(boxLibraryReport(dm), printer, error);
}

bool printTaskReport(
    const taskdb::TDMForm& dm, const TaskReportLabels& labels, QPagedPaintDevice& printer, QString* error)
{
    return renderReport(taskReport(dm, labels), printer, error);
}

bool printSolutionReport(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error)
{
    return renderReport(solutionReport(dm), printer, error);
}

bool printImageReport(const taskdb::TDMForm& dm, const std::function<void(QPainter&, const QRectF&)>& draw,
    QPagedPaintDevice& printer, QString* error)
{
    return renderReport(imageReport(dm, draw), printer, error);
}

bool printImageReport(const taskdb::TDMForm& dm, const QImage& picture, QPagedPaintDevice& printer, QString* error)
{
    return renderReport(imageReport(dm, picture), printer, error);
}

} // namespace present
