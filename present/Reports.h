#pragma once

#include "present/ReportRenderer.h"

#include <QDate>
#include <QString>

class QImage;
class QPagedPaintDevice;

namespace taskdb {
class TDMForm;
struct TaskTotals;
} // namespace taskdb

namespace present {

// The printed reports. Each is built from the data module's views as they stand (the current task, its
// rows, the selected container of its solution) and drawn through the report renderer; none moves a view.
// The print commands of the windows (no-printer message, confirmation, printer dialog, disabled window) call
// the print functions with the printer the dialog set up; tests build the documents or write PDFs.

// The line that closes every report: "*** ", the application's title, a blank, the version and " ***".
QString footerLine();
inline constexpr const char* kReportVersion = "1.94";

// Texts of the task report's summary labels, as the task page shows its totals at print time.
struct TaskReportLabels {
    QString EffWgtLbl, EffVolLbl, CostPckLbl, VolMultLbl, GapsLbl, TurnsLbl;
    QString AvlNmbLbl, AvlWgtLbl, AvlVolLbl, UsdNmbLbl, UsdWgtLbl, UsdVolLbl;
    QString TotNmbLbl, TotWgtLbl, TotVolLbl, LftNmbLbl, LftWgtLbl, LftVolLbl;
};
// The labels from the task page's totals, the active gaps, the volume multiplier and the current task's turn
// rules; the words "Yes", "No", "Box Library", "Number  " ... come from the caption table.
TaskReportLabels taskReportLabels(const taskdb::TDMForm& dm, const taskdb::TaskTotals& totals);

ReportDocument containerLibraryReport(const taskdb::TDMForm& dm);
ReportDocument boxLibraryReport(const taskdb::TDMForm& dm);
// The current task with its container rows, then its box rows.
ReportDocument taskReport(const taskdb::TDMForm& dm, const TaskReportLabels& labels);
// The box positions of the selected container (the current solut row), preceded by the list of all loaded
// containers when the selected container is the task's first one.
ReportDocument solutionReport(const taskdb::TDMForm& dm);
// The heading of the current task and a picture drawn by the callback, landscape.
ReportDocument imageReport(const taskdb::TDMForm& dm, const std::function<void(QPainter&, const QRectF&)>& draw);
// The same with a picture drawn beforehand (the picture window's print picture), stretched to the 262 x 168 mm.
ReportDocument imageReport(const taskdb::TDMForm& dm, const QImage& picture);

// The entries of the windows' print commands. False with a reason when the printer could not be used.
bool printContainerLibrary(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error = nullptr);
bool printBoxLibrary(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error = nullptr);
bool printTaskReport(
    const taskdb::TDMForm& dm, const TaskReportLabels& labels, QPagedPaintDevice& printer, QString* error = nullptr);
bool printSolutionReport(const taskdb::TDMForm& dm, QPagedPaintDevice& printer, QString* error = nullptr);
bool printImageReport(const taskdb::TDMForm& dm, const std::function<void(QPainter&, const QRectF&)>& draw,
    QPagedPaintDevice& printer, QString* error = nullptr);
bool printImageReport(
    const taskdb::TDMForm& dm, const QImage& picture, QPagedPaintDevice& printer, QString* error = nullptr);

// Report texts of field values, in the fields' display formats; decimals with the user's separator, as the
// windows show them (taskdb/DecimalText.h).
QString displayDate(const QDate& date); // as the task page shows it: 2026-12-12
QString displayCost(double value); // "0.##": up to two decimals
QString displayPercent(double value); // "0.00"

} // namespace present
