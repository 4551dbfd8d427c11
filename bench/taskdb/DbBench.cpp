// Builds a Home database of 200 solved tasks with 1000 placed boxes each in a temporary work folder,
// then times what the task page does with it and prints the figures.

#include "taskdb/DataModule.h"
#include "taskdb/WorkFolder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace taskdb;

namespace {

constexpr int kTasks = 200;
constexpr int kKinds = 20; // 50 boxes of each kind: 1000 boxes per task
constexpr int kBoxesPerKind = 50;
constexpr int kContainers = 10; // 100 boxes in each loaded container
constexpr int kTypes = 3;

// Writes the reference data with plain SQL inside one WriteTransaction and commits only if every
// statement succeeded. Because each step is chained onto ok, the first failure stops every later
// statement from running.
bool fill(Database& db)
{
    SqliteConnection& c = db.connection();
    WriteTransaction transaction(db);
    bool ok = true;
    for (int t = 1; t <= kTypes; ++t)
        ok = ok
            && c.exec("INSERT INTO conts (Type, Length, Width, Height, LoadWt, FillDir) VALUES (?, ?, 2350, 2390, "
                      "26000, 'AnyHrz')",
                { QStringLiteral("C%1").arg(t), 5900 * t });
    for (int k = 1; k <= kKinds; ++k)
        ok = ok
            && c.exec("INSERT INTO boxes (Kind, Mark, Length, Width, Height, Weight) VALUES (?, 'k', ?, 400, 300, 12)",
                { QStringLiteral("Kind %1").arg(k), 300 + 10 * k });
    SqliteStatement task(c, "INSERT INTO tasks (Name, Solut, Power, Time, Rand) VALUES (?, 1, 5, 60, 1)");
    SqliteStatement tc(c, "INSERT INTO tc (TaskID, TypeID, Avail, Used) VALUES (?, ?, 4, ?)");
    SqliteStatement tb(c, "INSERT INTO tb (TaskID, KindID, Total, Placed) VALUES (?, ?, ?, ?)");
    SqliteStatement solut(c, "INSERT INTO solut (TaskID, ContNo, TypeID, BoxLoad) VALUES (?, ?, ?, 100)");
    SqliteStatement distr(c, "INSERT INTO distr (TaskID, ContNo, KindID, Placed) VALUES (?, ?, ?, 5)");
    SqliteStatement posit(c,
        "INSERT INTO posit (TaskID, ContNo, BoxNo, KindID, PosX, PosY, PosZ, PosLh, PosWh, "
        "PosHh, LoadNo) VALUES (?, ?, ?, ?, ?, 0, 0, 300, 400, 300, ?)");
    auto run = [&ok](SqliteStatement& s, const QVariantList& values) {
        // The same prepared statement is reused for every row, so it is reset before the new
        // values are bound.
        s.reset();
        ok = ok && s.bindAll(values) && s.exec();
    };
    for (int t = 1; t <= kTasks && ok; ++t) {
        run(task, { QStringLiteral("Task %1").arg(t) });
        for (int type = 1; type <= kTypes; ++type)
            run(tc, { t, type, type == 1 ? kContainers : 0 });
        for (int k = 1; k <= kKinds; ++k)
            run(tb, { t, k, kBoxesPerKind, kBoxesPerKind });
        int box = 0;
        for (int cont = 1; cont <= kContainers; ++cont) {
            run(solut, { t, cont, 1 });
            for (int k = 1; k <= kKinds; ++k)
                run(distr, { t, cont, k });
            for (int n = 1; n <= 100; ++n) {
                ++box;
                // The kind cycles 1..20 across the task's box numbers 1..1000, so each kind gets
                // 50 boxes. This matches Total and Placed in tb and the 5 per kind and container
                // in distr (20 × 5 = 100 per container).
                run(posit, { t, cont, box, (box - 1) % kKinds + 1, n * 3, n });
            }
        }
    }
    return ok && transaction.commit();
}

// Stores a fresh 1000-box solution for the current task through the views, as a solver run does:
// task row, used and placed counts, then the solution rows, all in one transaction.
bool writeSolution(TDMForm& dm)
{
    WriteTransaction transaction(dm.database());
    const QVariant task = dm.tasks.value("TaskID");
    // The old solution rows go first, so the appended rows replace them and the final count is
    // exactly 1000 rather than a growing total.
    if (!dm.database().connection().exec("DELETE FROM distr WHERE TaskID = ?", { task })
        || !dm.database().connection().exec("DELETE FROM posit WHERE TaskID = ?", { task })
        || !dm.database().connection().exec("DELETE FROM solut WHERE TaskID = ?", { task }))
        return false;
    bool ok = dm.tasks.edit() && dm.tasks.setValue("Solut", true) && dm.tasks.setValue("Date", QDate::currentDate())
        && dm.tasks.post();
    for (ok = ok && dm.tc.first(); ok && !dm.tc.eof(); dm.tc.next())
        ok = dm.tc.edit() && dm.tc.setValue("Used", dm.tc.recNo() == 0 ? kContainers : 0);
    for (ok = ok && dm.tb.first(); ok && !dm.tb.eof(); dm.tb.next())
        ok = dm.tb.edit() && dm.tb.setValue("Placed", kBoxesPerKind);
    // Controls stay disabled across the 1,120 appends and are enabled again in reverse order once
    // the appends are done.
    dm.solut.disableControls();
    dm.distr.disableControls();
    dm.posit.disableControls();
    int box = 0;
    for (int cont = 1; ok && cont <= kContainers; ++cont) {
        ok = dm.solut.appendRecord({ task, cont, 1, 100, 1200, 1.0e9, false, 0.0, 600, 600 });
        for (int k = 1; ok && k <= kKinds; ++k)
            ok = dm.distr.appendRecord({ task, cont, k, 5 });
        for (int n = 1; ok && n <= 100; ++n) {
            ++box;
            ok = dm.posit.appendRecord({ task, cont, box, (box - 1) % kKinds + 1, n * 3, 0, 0, 300, 400, 300, n });
        }
    }
    dm.posit.enableControls();
    dm.distr.enableControls();
    dm.solut.enableControls();
    // After the commit, solut is moved back to its first row.
    ok = ok && transaction.commit() && dm.solut.first();
    // The rows must really be stored, or the figure means nothing.
    return ok
        && dm.database().connection().scalar("SELECT count(*) FROM posit WHERE TaskID = ?", { task }).toInt()
        == kKinds * kBoxesPerKind;
}

struct Figures {
    double mean = 0, max = 0;
};

// Runs work once per run, with the run's index. The first failure ends the process, so the figures
// come only from complete, successful series.
template <typename F> Figures timeIt(int runs, F&& work)
{
    Figures f;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work(i)) {
            std::fprintf(stderr, "failed\n");
            std::exit(1);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // Each run adds its share of the mean. For example, 20 runs of 5 ms add 0.25 ms each, for
        // a mean of 5 ms.
        f.mean += ms / runs;
        f.max = std::max(f.max, ms);
    }
    return f;
}

void print(const char* what, const Figures& f, int runs)
{
    std::printf("%-52s mean %8.2f ms   max %8.2f ms   (%d runs)\n", what, f.mean, f.max, runs);
}

} // namespace

int main()
{
    QTemporaryDir work;
    // The database locations are prepared under the temporary folder, which is removed when work
    // goes out of scope at the end of main.
    qputenv("XDG_DATA_HOME", work.path().toUtf8());
    QString error;
    if (!prepareDatabaseLocations(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    {
        // Scoped so that this Database object is destroyed before the timed runs open the same
        // database through TDMForm.
        Database db;
        QElapsedTimer timer;
        timer.start();
        if (!db.open(AliasPath("TavrixB"), &error) || !fill(db)) {
            // Whichever of the two error texts is set is printed.
            std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(error + db.connection().lastError()));
            return 1;
        }
        std::printf("database of %d solved tasks x %d boxes built in %.0f ms\n", kTasks, kKinds * kBoxesPerKind,
            double(timer.elapsed()));
    }

    const int openRuns = 20;
    print("open the database with task 100 current",
        timeIt(openRuns,
            [](int) {
                TDMForm dm;
                dm.SavedTaskID = 100;
                QString message;
                // Task 100's positions number 100 because they belong to its current solution row,
                // which is one container.
                return dm.DataModuleCreate(&message) && dm.tasks.asInt("TaskID") == 100
                    && dm.posit.recordCount() == 100;
            }),
        openRuns);

    TDMForm dm;
    if (!dm.DataModuleCreate(&error))
        return 1;
    const int moveRuns = 200;
    print("move to another task (details, solution, positions)",
        timeIt(moveRuns,
            [&dm](int i) {
                // 37 and 200 share no factor, so the 200 runs visit every task once, jumping
                // about: i = 0, 1, 2 give tasks 1, 38, 75.
                const int id = (i * 37) % kTasks + 1;
                return dm.tasks.locate({ "TaskID" }, { id }) && dm.tb.recordCount() == kKinds;
            }),
        moveRuns);
    print("walk all positions of a task (10 containers)",
        timeIt(moveRuns,
            [&dm](int) {
                int boxes = 0;
                for (bool ok = dm.solut.first(); ok && !dm.solut.eof(); dm.solut.next())
                    boxes += dm.posit.recordCount();
                return boxes == kKinds * kBoxesPerKind;
            }),
        moveRuns);

    const int writeRuns = 10;
    print("write a 1000-box solution",
        timeIt(writeRuns, [&dm](int i) { return dm.tasks.locate({ "TaskID" }, { i * 13 + 1 }) && writeSolution(dm); }),
        writeRuns);
    return 0;
}
