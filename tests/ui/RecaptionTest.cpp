/*
 * Checks that switching the language recaptions every window, and that the caption tables
 * themselves are sound. The parameterised suite runs once per row of kLanguages on the DialogsTest
 * fixture. It resolves each window's recaption entries against real child objects, applies the
 * language with lang::SetLanguage, and then reads titles, captions, grid column titles and menus,
 * hidden windows included. The CaptionTables tests read the tables directly: their typography,
 * their size words and their entry order. The last two fixture tests drive the task page's
 * language menu, a restart, and the Italian texts that depend on dm->Customize.
 */
#include "ui/Recaption.h"
#include "DialogsFixture.h"
#include "ui/Captions.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TDistrForm.h"
#include "ui/TOptForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"
#include "widgets/DataControls.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <map>
#include <set>

namespace {

// One row per language with the texts that language must show. The strings are UTF-8 and are
// compared through QString::fromUtf8. name also becomes the test-name suffix and, lowercased, the
// screenshot suffix.
struct LanguageCase {
    int language;
    const char* name;
    const char* chooserTitle;
    const char* aboutTitle;
    const char* waitText;
    const char* settingsTitle;
};

// The leading blanks of the wait texts and the double blank in "About  Kelvaro" are part of the
// expected text, because the comparisons are exact.
const LanguageCase kLanguages[] = {
    { lang::English, "English", "Select a Task", "About  Kelvaro", "   Please wait", "Settings" },
    { lang::French, "French", "Choisir une Tâche", "A Propos", "   Veuillez patienter", "Réglages" },
    { lang::Italian, "Italian", "Seleziona un'operazione", "Informazioni", "   Attendere", "Impostazioni" },
    { lang::Spanish, "Spanish", "Seleccione una tarea", "Acerca de", "   Espere", "Configuración" },
};

// Joins the dialogs fixture, which supplies program, chooser, about, ackno, help, form and dm,
// with the per-language parameter.
class RecaptionTest : public DialogsTest, public ::testing::WithParamInterface<LanguageCase> { };

// Every window that exists, each in its own class: the ones the program made and the settings window.
std::vector<std::pair<QString, QWidget*>> windowsOf(ui::Program& program, QWidget* settings)
{
    // The class names are the keys matched against Caption::window in the caption table. waitForm
    // is returned by reference, hence the address-of.
    return { { "TTasksForm", program.tasksForm() }, { "TDistrForm", program.distrForm() },
        { "TSolutForm", program.solutForm() }, { "TCntForm", program.cntForm() }, { "TBoxForm", program.boxForm() },
        { "TOptForm", settings }, { "TAboutForm", program.aboutForm() }, { "TWaitForm", &program.waitForm() },
        { "TTuneForm", program.tuneForm() }, { "TNameForm", program.nameForm() } };
}

TEST_P(RecaptionTest, EveryEntryNamesARealObjectAndEveryWindowChanges)
{
    const LanguageCase& c = GetParam();
    ui::TOptForm& settings = *program->optForm();
    for (const auto& [windowClass, window] : windowsOf(*program, &settings)) {
        // A non-empty list names the entries for this window class that did not fit the window.
        // They are joined one per line into the failure text.
        const QStringList problems = ui::recaption::problems(windowClass, window, c.language);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
    // Applied at run time, hidden windows included.
    lang::SetLanguage(true, c.language);
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    EXPECT_EQ(chooser->windowTitle(), u(c.chooserTitle));
    EXPECT_EQ(about->windowTitle(), u(c.aboutTitle));
    EXPECT_EQ(program->waitForm().WaitLab->text(), u(c.waitText));
    EXPECT_EQ(settings.windowTitle(), u(c.settingsTitle));
    // The acknowledgement line ends with the product name in every language.
    EXPECT_TRUE(about->ThanksLab->text().endsWith("  Kelvaro"));
    for (QWidget* w : { static_cast<QWidget*>(program->solutForm()), static_cast<QWidget*>(program->distrForm()) })
        EXPECT_TRUE(w->windowTitle().startsWith("Kelvaro  -  ")) << w->windowTitle().toStdString();
    // Every listed caption and column title of every window has a text once applied.
    for (const auto& [windowClass, window] : windowsOf(*program, &settings)) {
        for (const ui::Caption& entry : ui::captionTable(c.language)) {
            // Skips entries of other windows and entries whose object name is empty (its first
            // char is NUL), so only entries naming a child object are looked up.
            if (windowClass != QLatin1String(entry.window) || !*entry.object)
                continue;
            QObject* object = window->findChild<QObject*>(QString::fromLatin1(entry.object));
            ASSERT_NE(object, nullptr) << entry.object;
            const QString property = QString::fromLatin1(entry.property);
            QString shown;
            if (property == "text")
                shown = object->property("text").toString();
            else if (property.startsWith("column "))
                shown = static_cast<widgets::DataGrid*>(object)->columns()[size_t(property.mid(7).toInt())].title;
            else
                continue;
            EXPECT_FALSE(shown.trimmed().isEmpty()) << entry.window << " " << entry.object << " " << entry.property;
        }
    }
    // The acknowledgements keep their title in every language.
    EXPECT_EQ(ackno->windowTitle(), "Acknowlegements");
    // Saves a screenshot of each window, named "<objectName>-<language>", for example "…-italian".
    for (QWidget* w : { static_cast<QWidget*>(chooser), static_cast<QWidget*>(about), static_cast<QWidget*>(ackno),
             static_cast<QWidget*>(form), static_cast<QWidget*>(&settings), static_cast<QWidget*>(&program->waitForm()),
             static_cast<QWidget*>(program->solutForm()), static_cast<QWidget*>(program->distrForm()),
             static_cast<QWidget*>(program->tuneForm()), static_cast<QWidget*>(program->boxForm()),
             static_cast<QWidget*>(program->cntForm()) })
        grab(w, QStringLiteral("%1-%2").arg(w->objectName(), QString::fromLatin1(c.name).toLower()));
}

// Every menu of every window speaks the language: each submenu has its title (the text of its item in the
// menu above) and no item is blank.
TEST_P(RecaptionTest, EveryMenuAndSubmenuHasATitle)
{
    const LanguageCase& c = GetParam();
    lang::SetLanguage(true, c.language);
    // The help window is added here because windowsOf does not list it.
    std::vector<QWidget*> windows { chooser, about, ackno, help };
    for (const auto& [windowClass, window] : windowsOf(*program, program->optForm()))
        windows.push_back(window);
    int menus = 0;
    for (QWidget* window : windows) {
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            ++menus;
            const std::string where = window->objectName().toStdString() + " " + menu->objectName().toStdString();
            for (QAction* item : menu->actions()) {
                // Separators and hidden items show no text, so a blank one is not a fault.
                if (item->isSeparator() || !item->isVisible())
                    continue;
                EXPECT_FALSE(item->text().trimmed().isEmpty()) << where << " has a blank item";
                if (QMenu* submenu = item->menu()) {
                    EXPECT_FALSE(submenu->title().trimmed().isEmpty())
                        << where << " " << submenu->objectName().toStdString();
                }
            }
        }
    }
    // All windows together must hold at least three menus. Otherwise the loop above could pass by
    // finding nothing.
    EXPECT_GE(menus, 3); // the help menu, its language menu and the import menu
    for (const ui::Caption& entry : ui::captionTable(c.language)) {
        // The task page's language submenu must carry exactly the text its table entry gives.
        if (QLatin1String(entry.object) == QLatin1String("LangPop")) {
            EXPECT_EQ(form->LangPop->title(), QString::fromUtf8(entry.text));
        }
    }
}

// The suffix makes each case read, for example,
// Languages/RecaptionTest.EveryMenuAndSubmenuHasATitle/French.
INSTANTIATE_TEST_SUITE_P(Languages, RecaptionTest, ::testing::ValuesIn(kLanguages),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return std::string(param.param.name); });

// Every text a language shows, named for a failure: the message, caption, hint and extra tables and the
// windows' captions. The given texts, which keep their own punctuation, are left out.
std::vector<std::pair<std::string, QString>> textsOf(int language)
{
    // In French and Spanish, messages 34, 38, 39, 46, 48 and 120 keep their own punctuation, so
    // they are left out of the typography check. Every other language keeps all messages.
    const auto givenMessage = [&](int index) {
        switch (language) {
        case lang::French:
        case lang::Spanish:
            return index == 34 || index == 38 || index == 39 || index == 46 || index == 48 || index == 120;
        default:
            return false;
        }
    };
    std::vector<std::pair<std::string, QString>> out;
    // Switches the texts only to read them, then goes back to English before returning, so later
    // tests start in English. captionTable takes the language as an argument, so it does not
    // depend on that switch.
    lang::SetLanguage(false, language);
    for (int i = 0; i < lang::MsgCount; ++i)
        if (!givenMessage(i))
            out.emplace_back("MsgText[" + std::to_string(i) + "]", lang::MsgText(i));
    for (int i = 0; i < lang::CapCount; ++i)
        out.emplace_back("CapText[" + std::to_string(i) + "]", lang::CapText(i));
    for (int i = 0; i < lang::HintCount; ++i)
        out.emplace_back("HintText[" + std::to_string(i) + "]", lang::HintText(i));
    for (int i = 0; i < lang::ExtraCount; ++i)
        out.emplace_back("ExtraText[" + std::to_string(i) + "]", lang::ExtraText(lang::Extra(i)));
    lang::SetLanguage(false, lang::English);
    for (const ui::Caption& c : ui::captionTable(language))
        out.emplace_back(std::string(c.window) + " " + c.object + " " + c.property, QString::fromUtf8(c.text));
    return out;
}

// French sets a no-break space before : ; ? and !, Italian and Spanish no blank at all, and a Spanish question
// opens with ¿ in the same text (or, for message 14, in message 15 that completes it). No language sets a blank
// before a comma.
TEST(CaptionTables, TextsFollowTheTypographyOfTheirLanguage)
{
    // U+00A0, the no-break space that French puts before : ; ? and !.
    const QChar noBreak(0x00A0);
    for (int language : { lang::French, lang::Italian, lang::Spanish }) {
        for (const auto& [where, text] : textsOf(language)) {
            SCOPED_TRACE(where + ": " + text.toStdString());
            // Starts at 1 so that text[i - 1] exists. A mark in the first position is therefore
            // never checked.
            for (qsizetype i = 1; i < text.size(); ++i) {
                if (text[i] == QLatin1Char(',')) {
                    EXPECT_NE(text[i - 1], QLatin1Char(' '));
                }
                if (!QStringLiteral(":;?!").contains(text[i]))
                    continue;
                const QChar before = text[i - 1];
                if (language == lang::French) {
                    EXPECT_EQ(before, noBreak);
                } else {
                    EXPECT_NE(before, QLatin1Char(' '));
                }
            }
            if (language == lang::Spanish && where != "MsgText[14]" && where != "MsgText[15]") {
                // U+00BF is the inverted question mark: each '?' needs one in the same text.
                // Messages 14 and 15 are skipped because one question spans the two of them.
                EXPECT_EQ(text.count(QChar(0x00BF)), text.count(QLatin1Char('?')));
            }
        }
    }
}

// One word, or one abbreviation, for each size in a language: the task page's size columns read as the
// libraries' or shorten the same words, and the solution page's size label uses the abbreviations of its
// positions grid.
TEST(CaptionTables, EveryWindowNamesTheSizesAlike)
{
    for (int language : { lang::French, lang::Italian, lang::Spanish }) {
        std::map<std::string, QString> text;
        for (const ui::Caption& c : ui::captionTable(language))
            text[std::string(c.window) + " " + c.object + " " + c.property] = QString::fromUtf8(c.text);
        QStringList abbreviations;
        // Sizes 0..2 sit at different column offsets in each grid. They are columns 3..5 in the
        // box library, 4..6 in the container library, 8..10 in both task grids and 5..7 in the
        // solution positions grid.
        for (int size = 0; size < 3; ++size) {
            SCOPED_TRACE(std::to_string(language) + " size " + std::to_string(size));
            const QString library = text["TBoxForm DBGrid1 column " + std::to_string(3 + size)];
            EXPECT_EQ(text["TCntForm DBGrid1 column " + std::to_string(4 + size)].toStdString(), library.toStdString());
            for (const char* grid : { "ContsGrid", "BoxesGrid" }) {
                const QString task = text["TTasksForm " + std::string(grid) + " column " + std::to_string(8 + size)];
                // A task title may shorten the library word. With a library title "Lunghezza", the
                // task title "Lung." passes, because chopped(1) gives "Lung", a prefix of the
                // library title.
                const bool shortened = task.endsWith(QLatin1Char('.')) && library.startsWith(task.chopped(1));
                EXPECT_TRUE(task == library || shortened) << task.toStdString() << " for " << library.toStdString();
            }
            // section(' ', 0, 0) keeps the first word of the column title as that size's
            // abbreviation.
            abbreviations << text["TSolutForm PositGrid column " + std::to_string(5 + size)].section(' ', 0, 0);
        }
        // Both size labels must read the three abbreviations in size order, joined by ", ".
        for (const char* label : { "Label7", "Label11" })
            EXPECT_EQ(text[std::string("TSolutForm ") + label + " text"].toStdString(),
                abbreviations.join(", ").toStdString())
                << language;
    }
}

// The English keys must be unique. Every other language must list the same window/object/property
// triples at the same indices, each with a non-empty text.
TEST(CaptionTables, EveryLanguageListsTheSameEntriesInTheSameOrder)
{
    const auto english = ui::captionTable(lang::English);
    std::set<std::tuple<std::string, std::string, std::string>> keys;
    for (const ui::Caption& c : english)
        EXPECT_TRUE(keys.insert({ c.window, c.object, c.property }).second)
            << "listed twice: " << c.window << " " << c.object << " " << c.property;
    for (int language : { lang::French, lang::Italian, lang::Spanish }) {
        const auto table = ui::captionTable(language);
        // ASSERT stops this language if the sizes differ, so english[i] stays in range in the loop
        // below.
        ASSERT_EQ(table.size(), english.size()) << language;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_STREQ(table[i].window, english[i].window);
            EXPECT_STREQ(table[i].object, english[i].object);
            EXPECT_STREQ(table[i].property, english[i].property);
            EXPECT_STRNE(table[i].text, "");
        }
    }
}

TEST_F(DialogsTest, TheLanguageMenuSwitchesEveryWindowAndTheChoiceSurvivesARestart)
{
    form->show();
    form->SpanishPop->trigger();
    EXPECT_TRUE(form->SpanishPop->isChecked());
    EXPECT_EQ(dm->Language, lang::Spanish);
    // The '&' marks the keyboard mnemonic and is part of the caption text.
    EXPECT_EQ(chooser->DeleteButton->text(), "&Borrar tarea");
    // Spanish keeps the language items in English.
    EXPECT_EQ(form->FrenchPop->text(), "   French");
    form->FrenchPop->trigger();
    EXPECT_EQ(chooser->DeleteButton->text(), QString::fromUtf8("&Supprimer la tâche"));
    EXPECT_EQ(form->FrenchPop->text(), QString::fromUtf8("   Français"));
    EXPECT_EQ(about->WarnsCheck->text(), "Avertissements");
    // The grids' columns make room for the new titles.
    for (widgets::DataGrid* grid : { form->ContsGrid, form->BoxesGrid }) {
        const QFontMetrics metrics(grid->horizontalHeader()->font());
        // Only entries of zero or more are checked, and each must fit its header title in the
        // header font.
        const std::vector<int> widths = grid->listedWidths();
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] >= 0) {
                EXPECT_GE(widths[i], metrics.horizontalAdvance(grid->columns()[i].title))
                    << grid->columns()[i].title.toStdString();
            }
        }
    }

    // After the restart, the French choice has to come back: in dm, in the checked menu item and
    // in every window's texts.
    restart();
    EXPECT_EQ(dm->Language, lang::French);
    EXPECT_TRUE(form->FrenchPop->isChecked());
    EXPECT_EQ(chooser->windowTitle(), QString::fromUtf8("Choisir une Tâche"));
    EXPECT_EQ(about->windowTitle(), "A Propos");
    EXPECT_EQ(program->waitForm().WaitLab->text(), "   Veuillez patienter");
    EXPECT_EQ(form->ContsGrid->columns()[0].title, "Type conteneur");
    EXPECT_EQ(program->boxForm()->windowTitle(), QString::fromUtf8("Catalogue des Boîtes"));
    EXPECT_EQ(program->solutForm()->FileButton->text(), "Fic&hier");

    form->EnglishPop->trigger();
    EXPECT_EQ(chooser->windowTitle(), "Select a Task");
    EXPECT_EQ(about->windowTitle(), "About  Kelvaro");
    EXPECT_EQ(form->ContsGrid->columns()[0].title, "Container Type");
}

TEST_F(DialogsTest, ItalianTurnRulesFollowTheCustomizationAndEnglishRestoresThem)
{
    // One customization value, the expected Italian texts of the three turn check boxes and the
    // box library's columns 8 to 10.
    struct Case {
        int customize;
        const char *turn, *side, *back;
        const char* columns[3];
    };
    // Customizations 1 and 2 give the length/depth/height wording, while 0 and 3 give the turn
    // wording.
    const Case cases[] = {
        { 0, "Alto orizzont.", "Di lato", "Post.", { "Alto", "Lato", "Post." } },
        { 1, "Lunghezza.", "Profondità", "Altezza", { "Largh", "Prof", "Alt" } },
        { 2, "Lunghezza.", "Profondità", "Altezza", { "Largh", "Prof", "Alt" } },
        { 3, "Alto orizzont.", "Di lato", "Post.", { "Alto", "Lato", "Post." } },
    };
    for (const Case& c : cases) {
        dm->Customize = c.customize;
        form->ItalianPop->trigger();
        EXPECT_EQ(form->DBCheckTurn->text(), QString::fromUtf8(c.turn)) << c.customize;
        EXPECT_EQ(form->DBCheckSide->text(), QString::fromUtf8(c.side)) << c.customize;
        EXPECT_EQ(form->DBCheckBack->text(), QString::fromUtf8(c.back)) << c.customize;
        const auto& boxColumns = program->boxForm()->DBGrid1->columns();
        EXPECT_EQ(boxColumns[8].title, QString::fromUtf8(c.columns[0])) << c.customize;
        EXPECT_EQ(boxColumns[9].title, QString::fromUtf8(c.columns[1])) << c.customize;
        EXPECT_EQ(boxColumns[10].title, QString::fromUtf8(c.columns[2])) << c.customize;
        // English restores the same texts whatever the customization. Each pass therefore starts
        // from English before switching to Italian again.
        form->EnglishPop->trigger();
        EXPECT_EQ(form->DBCheckTurn->text(), "Horiz.TurnOn");
        EXPECT_EQ(form->DBCheckSide->text(), "On Side");
        EXPECT_EQ(form->DBCheckBack->text(), "On Back");
        EXPECT_EQ(boxColumns[8].title, "TurnOn");
        EXPECT_EQ(boxColumns[9].title, "OnSide");
        EXPECT_EQ(boxColumns[10].title, "OnBack");
    }
}

} // namespace
