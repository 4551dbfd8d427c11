// Plans made with the settings of a new work folder must be fit to hand to a loading crew: every box that stands
// on other boxes has the centre of its base inside the convex hull of the parts they carry, so that it cannot tip.
// The real solver plans, through the glue, the README's first task (the furniture shipment) and a few BR
// instances, stored as a user would store them.

#include "RulesFixture.h"

#include "bench/solver/Instances.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SolverGlue.h"
#include "tests/solver/SolverPlanCheck.h"

#include <sstream>

using namespace taskdb;

namespace {

struct Container {
    QString type;
    int length, width, height, loadWt;
};

struct StoredTask {
    std::vector<Container> containers; // one unit of each
    std::vector<bench::ListedKind> kinds;
};

// The README's first task: the three container types typed into the library, one of each in the task, and the
// box list of bench/data/tasks.
StoredTask furnitureShipment()
{
    StoredTask task;
    task.containers = { { QStringLiteral("20ft dry"), 5898, 2352, 2393, 28200 },
        { QStringLiteral("40ft dry"), 12032, 2352, 2393, 26700 },
        { QStringLiteral("40ft high cube"), 12032, 2352, 2698, 26500 } };
    EXPECT_TRUE(bench::readBoxList(KELVARO_BENCH_DATA_DIR "/tasks/furniture-boxes.csv", task.kinds));
    return task;
}

// The first instance of a BR class as one container; every box may turn on the floor and stand on the sides the
// instance allows.
StoredTask brInstance(int brClass)
{
    std::vector<bench::Instance> instances;
    const std::string path = KELVARO_BENCH_DATA_DIR "/br/BR" + std::to_string(brClass) + ".txt";
    EXPECT_TRUE(bench::readInstances(path, 1, instances)) << path;
    StoredTask task;
    if (instances.empty())
        return task;
    const bench::Instance& inst = instances[0];
    task.containers = { { QStringLiteral("BR"), inst.length, inst.width, inst.height, 1000000 } };
    for (const bench::BoxType& b : inst.types) {
        bench::ListedKind k;
        k.quantity = b.count;
        k.name = "T" + std::to_string(task.kinds.size() + 1);
        k.length = b.length;
        k.width = b.width;
        k.height = b.height;
        k.weight = 1;
        k.turnOn = true;
        k.onSide = b.widthUp;
        k.onBack = b.lengthUp;
        task.kinds.push_back(k);
    }
    return task;
}

struct DefaultPlanCase {
    const char* name;
    StoredTask (*task)();
};

class DefaultPlan : public RulesTest, public ::testing::WithParamInterface<DefaultPlanCase> {
protected:
    void store(const StoredTask& task)
    {
        std::vector<int> types, kinds;
        for (const Container& c : task.containers) {
            auto& t = dm->conts;
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setValue("Type", c.type));
            ASSERT_TRUE(t.setValue("Length", c.length));
            ASSERT_TRUE(t.setValue("Width", c.width));
            ASSERT_TRUE(t.setValue("Height", c.height));
            ASSERT_TRUE(t.setValue("LoadWt", c.loadWt));
            ASSERT_TRUE(t.post()) << t.lastError().toStdString();
            types.push_back(t.asInt("TypeID"));
        }
        for (const bench::ListedKind& k : task.kinds) {
            auto& b = dm->boxes;
            ASSERT_TRUE(b.append());
            ASSERT_TRUE(b.setFields(
                { {}, QString::fromStdString(k.name), QStringLiteral("K"), k.length, k.width, k.height, k.weight }));
            ASSERT_TRUE(b.setValue("TurnOn", k.turnOn));
            ASSERT_TRUE(b.setValue("OnSide", k.onSide));
            ASSERT_TRUE(b.setValue("OnBack", k.onBack));
            ASSERT_TRUE(b.post()) << b.lastError().toStdString();
            kinds.push_back(b.asInt("KindID"));
        }
        newTask(QStringLiteral("Default plan"));
        for (const int type : types)
            addTc(type, 1);
        for (std::size_t i = 0; i < kinds.size(); ++i)
            addTb(kinds[i], task.kinds[i].quantity);
    }
};

TEST_P(DefaultPlan, RestsEveryBoxWithItsBaseCentreInsideTheHullOfItsSupport)
{
    // The settings of a new work folder, with the README's "Ignore Last Container" unchecked; the lowest
    // intensity that searches keeps the test short.
    dm->Settings = ProgramSettings {};
    dm->ActiveOpt.Intens = 1;
    dm->ActiveOpt.LastOff = false;
    ASSERT_NO_FATAL_FAILURE(store(GetParam().task()));
    SolverGlue glue(*dm, ui);
    glue.setTaskEvents(events.get());
    const PackResult result = glue.PackTask();
    ASSERT_EQ(result.status, PackStatus::Solved);

    const solver::TaskArrays& task = glue.task();
    const solver::LoadPlan& plan = glue.ResultPlan();
    ASSERT_GT(plan.BoxPlaced, 0);
    const std::vector<std::string> faults = solvercheck::planFaults(plan, task);
    EXPECT_TRUE(faults.empty()) << solvercheck::joined(faults);
    // Whatever rule the plan claims to keep.
    std::ostringstream unsupported;
    for (int c = 1; c <= task.ContCount; ++c) {
        const std::vector<plancheck::CheckedBox> boxes = solvercheck::checkedBoxesOf(plan, task, c);
        for (const plancheck::CheckedBox& box : boxes) {
            const plancheck::BoxSupport support = plancheck::supportOf(box, boxes);
            if (!support.centreInHull)
                unsupported << "container " << c << ": box " << box.id << " of kind "
                            << task.KindName[task.BoxKind[box.id]] << " at (" << box.x << ", " << box.y << ", " << box.z
                            << ") rests " << support.share * 100 << " % of its base\n";
        }
    }
    EXPECT_TRUE(unsupported.str().empty()) << "boxes that can tip over an edge of their support:\n"
                                           << unsupported.str();
}

INSTANTIATE_TEST_SUITE_P(Tasks, DefaultPlan,
    ::testing::Values(DefaultPlanCase { "FurnitureShipment", furnitureShipment },
        DefaultPlanCase { "BR1", [] { return brInstance(1); } },
        DefaultPlanCase { "BR4", [] { return brInstance(4); } },
        DefaultPlanCase { "BR7", [] { return brInstance(7); } }),
    [](const ::testing::TestParamInfo<DefaultPlanCase>& param) { return std::string(param.param.name); });

} // namespace
