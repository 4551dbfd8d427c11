#include "RulesFixture.h"
#include "lang/Texts.h"
#include "taskdb/SafeFile.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SettingsLink.h"
#include "taskdb/SolverGlue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

using namespace taskdb;

namespace {

// The data layer built while English is active; the language then changes without Apply, as loading
// the settings file does, and every refusal must follow it.
class LanguageTest : public RulesTest {
protected:
    void SetUp() override
    {
        lang::SetLanguage(false, lang::English);
        RulesTest::SetUp();
        glue = std::make_unique<SolverGlue>(*dm, ui);
        glue->setProgress(&progress);
        glue->setSolverRun([](RunInput&) { return RunOutcome {}; });
        lang::SetLanguage(false, lang::French);
    }
    void TearDown() override
    {
        glue.reset();
        RulesTest::TearDown();
        lang::SetLanguage(false, lang::English);
    }

    QString lastShown() const { return ui.shown.empty() ? QString() : ui.shown.back().compose(lang::MessageText); }

    solver::NullProgress progress;
    std::unique_ptr<SolverGlue> glue;
};

class FrenchRefusalTest;

struct FrenchCase {
    const char* name;
    std::function<QString(FrenchRefusalTest&)> refuse; // the refusal's text as the user sees it
    QString french;
};

class FrenchRefusalTest : public LanguageTest, public ::testing::WithParamInterface<FrenchCase> {
public:
    using LanguageTest::addBox;
    using LanguageTest::addContainer;
    using LanguageTest::dm;
    using LanguageTest::glue;
    using LanguageTest::lastShown;
    using LanguageTest::newTask;
    using LanguageTest::progress;
};

TEST_P(FrenchRefusalTest, ComesOutInFrench)
{
    const QString text = GetParam().refuse(*this);
    EXPECT_TRUE(text.startsWith(GetParam().french)) << text.toStdString();
}

QString packed(FrenchRefusalTest& t) { return t.glue->PackTask().message.compose(lang::MessageText); }

// A task whose only box row has nothing to pack: the glue reads it and then refuses it.
void taskWithoutBoxesToPack(FrenchRefusalTest& t)
{
    const int type = t.addContainer("C", 100, 100, 100);
    const int kind = t.addBox("A", 10, 10, 10, 1);
    t.newTask("T");
    EXPECT_TRUE(t.dm->tc.appendRecord({ {}, type, 1 }));
    EXPECT_TRUE(t.dm->tb.appendRecord({ {}, kind, 1 }));
    EXPECT_TRUE(t.dm->database().connection().exec(QStringLiteral("UPDATE tb SET Total = 0")));
    EXPECT_TRUE(t.dm->tb.refresh());
}

INSTANTIATE_TEST_SUITE_P(Cases, FrenchRefusalTest,
    ::testing::Values(
        // A message of the table, named by index by the glue.
        FrenchCase { "GlueTaskWithoutContainers",
            [](FrenchRefusalTest& test) {
                const int kind = test.addBox("A", 10, 10, 10, 1);
                test.newTask("T");
                EXPECT_TRUE(test.dm->tb.appendRecord({ {}, kind, 5 }));
                return packed(test);
            },
            QStringLiteral("Vous devez définir des conteneurs") },
        // A text of the glue's own, put together when the refusal is made.
        FrenchCase { "GlueTaskWithoutBoxesToPack",
            [](FrenchRefusalTest& test) {
                taskWithoutBoxesToPack(test);
                return packed(test);
            },
            QStringLiteral("Cette tâche n'a aucune boîte à charger\u00A0:\rindiquez le nombre de boîtes") },
        FrenchCase { "GluePhaseText",
            [](FrenchRefusalTest& test) {
                taskWithoutBoxesToPack(test);
                packed(test);
                return QString::fromStdString(test.progress.phaseText);
            },
            QStringLiteral("Lecture de la tâche en BD...") },
        // The storage layer: a guard's message from the extra table, and a field constraint.
        FrenchCase { "StorageNegativeWeight",
            [](FrenchRefusalTest& test) {
                test.addContainer("C", 100, 100, 100);
                EXPECT_TRUE(test.dm->conts.edit());
                EXPECT_FALSE(test.dm->conts.setValue("LoadWt", -1));
                test.dm->conts.cancel();
                return test.lastShown();
            },
            QStringLiteral("Les poids ne doivent pas être négatifs.") },
        FrenchCase { "StorageFillDirConstraint",
            [](FrenchRefusalTest& test) {
                auto& c = test.dm->conts;
                EXPECT_TRUE(c.append());
                EXPECT_TRUE(c.setValue("Type", "C"));
                EXPECT_TRUE(c.setValue("Length", 10));
                EXPECT_TRUE(c.setValue("Width", 10));
                EXPECT_TRUE(c.setValue("Height", 10));
                EXPECT_TRUE(c.setValue("FillDir", "Sideways"));
                EXPECT_FALSE(c.post());
                const QString error = c.lastError();
                c.cancel();
                return error;
            },
            QStringLiteral("Choisissez une valeur dans la liste déroulante") },
        // A field named by the caption the window handed down, not by its stored name.
        FrenchCase { "StorageNamesTheFieldByItsCaption",
            [](FrenchRefusalTest& test) {
                test.addContainer("C", 100, 100, 100);
                auto& c = test.dm->conts;
                c.setFieldCaption("Length", "Longueur");
                EXPECT_TRUE(c.edit());
                EXPECT_FALSE(c.setValue("Length", "long"));
                const QString error = c.lastError();
                c.cancel();
                return error;
            },
            QStringLiteral("La valeur de «\u00A0Longueur\u00A0» doit être un nombre") }),
    [](const auto& p) { return std::string(p.param.name); });

// The language saved at exit is the one last applied: a saved value that no language has replaces English
// once applied and is saved as 0.
TEST_F(LanguageTest, SavedLanguageIsTheOneLastApplied)
{
    ProgramSettings loaded;
    loaded.Language = 2;
    applySettings(loaded, *dm);
    EXPECT_EQ(lang::Language(), 2);
    lang::SetLanguage(true, lang::Language());
    ProgramSettings saved;
    collectSettings(*dm, saved);
    EXPECT_EQ(saved.Language, lang::English);

    lang::SetLanguage(true, lang::Italian);
    collectSettings(*dm, saved);
    EXPECT_EQ(saved.Language, lang::Italian);
    lang::SetLanguage(true, lang::English);
}

// Why a file failed, as a message box shows it: the reasons a user can act on in the active language (in
// English the system's own words), the rarer ones in the system's words.
TEST(FileErrorLanguage, CommonReasonsSpeakTheActiveLanguage)
{
    struct Case {
        int code;
        int language;
        const char* text;
    };
    const Case cases[] = {
        { ENOSPC, lang::English, "No space left on device" },
        { ENOSPC, lang::French, "Plus d'espace libre sur le disque" },
        { ENOSPC, lang::Italian, "Spazio esaurito sul disco" },
        { ENOSPC, lang::Spanish, "No queda espacio libre en el disco" },
        { EACCES, lang::French, "Autorisation refusée" },
        { EPERM, lang::Spanish, "Permiso denegado" },
        { EROFS, lang::Italian, "Il disco è in sola lettura" },
        { EDQUOT, lang::French, "Quota de disque dépassé" },
        { EIO, lang::Spanish, "Error de entrada/salida" },
        { ENOENT, lang::Italian, "File o cartella inesistente" },
    };
    for (const Case& c : cases) {
        lang::SetLanguage(false, c.language);
        EXPECT_EQ(systemErrorText(c.code).toStdString(), c.text) << c.code << " in " << c.language;
    }
    // Too rare to translate: the system's words.
    lang::SetLanguage(false, lang::French);
    EXPECT_EQ(systemErrorText(EMFILE), QString::fromLocal8Bit(std::strerror(EMFILE)));
    lang::SetLanguage(false, lang::English);
}

} // namespace
