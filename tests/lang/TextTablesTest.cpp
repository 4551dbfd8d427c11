/*
 * Checks the language text tables for English, French, Italian and Spanish. It tests which indices
 * of the message, caption and hint tables hold text, that each translation keeps the form of its
 * English text, that chosen texts read word for word, and how SetLanguage records a language and
 * runs recaption hooks. Table, textOf, filled and tableSize let one loop walk all three tables
 * alike, and Form reduces a text to the features that are compared. Every fixture switches back to
 * English in TearDown because SetLanguage changes what every later table read returns.
 */
#include "lang/Texts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using lang::CapText;
using lang::HintText;
using lang::MsgText;

// Picks one of the three index-based tables; the extra texts and the folder check text are reached
// through their own calls instead.
enum class Table { Msg, Cap, Hint };

// Builds trace labels such as "CapText[64]"; any value other than Msg or Cap yields "Hint".
const char* tableName(Table t) { return t == Table::Msg ? "Msg" : t == Table::Cap ? "Cap" : "Hint"; }

// FillsExactlyTheListedIndices calls this with -1 and with the table size, and expects an empty
// text for those out-of-range indices.
QString textOf(Table table, int index)
{
    switch (table) {
    case Table::Msg:
        return MsgText(index);
    case Table::Cap:
        return CapText(index);
    case Table::Hint:
        return HintText(index);
    }
    // Reached only for a value outside the enum, so the function returns something on every path.
    return {};
}

// Expands inclusive spans into one set, e.g. {{1,3},{7,7}} gives {1,2,3,7}; a span whose from
// exceeds its to adds nothing, and overlapping spans merge because the set drops duplicates.
std::set<int> ranges(std::initializer_list<std::pair<int, int>> spans)
{
    std::set<int> out;
    for (const auto& [from, to] : spans)
        for (int i = from; i <= to; ++i)
            out.insert(i);
    return out;
}

// The indices every language fills; every other index stays empty.
const std::set<int>& filled(Table table)
{
    // Function-local statics, built on the first call and shared by every later one; an index left
    // out, such as 12 here, must read empty in every language.
    static const std::set<int> msg = ranges({ { 1, 11 }, { 13, 21 }, { 24, 26 }, { 34, 34 }, { 38, 39 }, { 42, 48 },
        { 51, 52 }, { 60, 67 }, { 73, 89 }, { 91, 93 }, { 96, 97 }, { 99, 111 }, { 119, 122 } });
    static const std::set<int> cap
        = ranges({ { 1, 4 }, { 11, 20 }, { 31, 37 }, { 40, 46 }, { 50, 55 }, { 59, 59 }, { 61, 69 } });
    static const std::set<int> hint = ranges({ { 1, 2 }, { 11, 15 }, { 21, 22 } });
    // Uses the same Msg/Cap/else-Hint choice as tableName, so an unexpected value falls to the
    // hint set.
    return table == Table::Msg ? msg : table == Table::Cap ? cap : hint;
}

int tableSize(Table table)
{
    // The last index probed by FillsExactlyTheListedIndices, which also reads this index itself.
    return table == Table::Msg ? lang::MsgCount : table == Table::Cap ? lang::CapCount : lang::HintCount;
}

// The form of a text that a translation must keep: line breaks, blanks at both ends, the accelerator,
// the placeholders and what a caller appends a value to.
struct Form {
    // Counts '\r', the line separator these texts use; a '\n' fails the form test separately.
    int breaks;
    // Only plain spaces are trimmed, and the form test compares only the lengths of these runs.
    QString leading, trailing;
    // Set by any '&' in the text, wherever it stands.
    bool accelerator;
    // Each '%' followed by one digit, sorted so a translation may reorder them; "%10" is read as
    // "%1".
    QStringList placeholders;
    // Stays a null QChar when there is no mark, so two texts without one compare equal.
    QChar valueMark; // ':', '#' or '"' when the text ends with one (after its trailing blanks)

    // Example: "Total container number exceeds limit: " gives leading "", trailing " ", no breaks,
    // no accelerator and valueMark ':', because the mark is looked for before the trailing blanks.
    static Form of(const QString& text)
    {
        Form f;
        f.breaks = int(text.count(QLatin1Char('\r')));
        int begin = 0;
        while (begin < text.size() && text[begin] == QLatin1Char(' '))
            ++begin;
        // For a text of spaces only, end stops at begin, so every blank counts as leading and
        // trailing stays empty.
        int end = int(text.size());
        while (end > begin && text[end - 1] == QLatin1Char(' '))
            --end;
        f.leading = text.left(begin);
        f.trailing = text.mid(end);
        f.accelerator = text.contains(QLatin1Char('&'));
        static const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            f.placeholders << it.next().captured();
        f.placeholders.sort();
        // The end > 0 check covers the empty text, which then gets no mark.
        const QChar last = end > 0 ? text[end - 1] : QChar();
        if (last == QLatin1Char(':') || last == QLatin1Char('#') || last == QLatin1Char('"'))
            f.valueMark = last;
        return f;
    }
};

// Given translations whose blanks differ from the English text; they are kept as they stand.
bool blanksDifferOnPurpose(int language, Table table, int index)
{
    // Exempts only the blank-count checks. For example, English Cap 34 " Home DB on" has one
    // leading space, while French "Domicile BD" has none.
    return (language == lang::French && table == Table::Msg && index == 46)
        || ((language == lang::French || language == lang::Italian) && table == Table::Cap && index == 34);
}

// name becomes the test-name suffix; index is the language id passed to SetLanguage.
struct LanguageCase {
    const char* name;
    int index;
};

// Each test runs once for every language in the Languages instantiation.
class LanguageTablesTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    // Passes apply false, so only the tables are reset; no hook runs.
    void TearDown() override { lang::SetLanguage(false, lang::English); }

    // Every filled text of the tables in the current language, in a fixed order.
    struct Text {
        // Label used in failure traces, e.g. "MsgText[38]".
        std::string where;
        Table table;
        int index; // -1 for the extra table and the folder check text
        // The text as read in the language active when snapshot ran.
        QString text;
    };
    // The order depends only on the filled sets and ExtraCount, never on the language, so an
    // English and a translated snapshot line up entry by entry. Extra and folder texts are tagged
    // Msg with index -1, which no exemption in blanksDifferOnPurpose matches.
    static std::vector<Text> snapshot()
    {
        std::vector<Text> out;
        for (Table table : { Table::Msg, Table::Cap, Table::Hint })
            for (int i : filled(table))
                out.push_back(
                    { std::string(tableName(table)) + "Text[" + std::to_string(i) + "]", table, i, textOf(table, i) });
        for (int i = 0; i < lang::ExtraCount; ++i)
            out.push_back({ "ExtraText[" + std::to_string(i) + "]", Table::Msg, -1, lang::ExtraText(lang::Extra(i)) });
        out.push_back({ "FolderCheckText", Table::Msg, -1, lang::FolderCheckText() });
        return out;
    }
};

// Probes from -1 through tableSize inclusive, so indices just outside each table must read empty
// too.
TEST_P(LanguageTablesTest, FillsExactlyTheListedIndices)
{
    lang::SetLanguage(false, GetParam().index);
    for (Table table : { Table::Msg, Table::Cap, Table::Hint }) {
        for (int i = -1; i <= tableSize(table); ++i) {
            SCOPED_TRACE(std::string(tableName(table)) + "Text[" + std::to_string(i) + "]");
            // A listed index must be non-empty and every other index empty.
            EXPECT_EQ(!textOf(table, i).isEmpty(), filled(table).count(i) == 1);
        }
    }
    for (int i = 0; i < lang::ExtraCount; ++i)
        EXPECT_FALSE(lang::ExtraText(lang::Extra(i)).isEmpty()) << "ExtraText " << i;
    EXPECT_FALSE(lang::FolderCheckText().isEmpty());
    // The previous TearDown recorded English, and SetLanguage with apply false must leave that
    // record unchanged.
    EXPECT_EQ(lang::Language(), lang::English) << "without Apply the language is not recorded";
}

// Pairs each translated text with the English one at the same position in the snapshot.
TEST_P(LanguageTablesTest, TranslationsKeepTheFormOfTheEnglishText)
{
    const int language = GetParam().index;
    lang::SetLanguage(false, lang::English);
    const std::vector<Text> english = snapshot();
    lang::SetLanguage(false, language);
    const std::vector<Text> translated = snapshot();
    // Stops here on a size mismatch, so the loop never reads past the end of the shorter vector.
    ASSERT_EQ(english.size(), translated.size());
    for (std::size_t n = 0; n < english.size(); ++n) {
        const Text& p = translated[n];
        SCOPED_TRACE(p.where + ": " + p.text.toStdString());
        const Form en = Form::of(english[n].text);
        const Form tr = Form::of(p.text);
        EXPECT_EQ(tr.breaks, en.breaks);
        // Only the blank counts can be exempted; breaks, placeholders and the value mark are
        // checked for every text.
        if (!blanksDifferOnPurpose(language, p.table, p.index)) {
            EXPECT_EQ(tr.leading.size(), en.leading.size()) << "leading blanks";
            EXPECT_EQ(tr.trailing.size(), en.trailing.size()) << "trailing blanks";
        }
        // One-way check: if the English text has no '&', the translation may have one or not.
        if (en.accelerator) {
            EXPECT_TRUE(tr.accelerator);
        }
        // Placeholders are joined into single strings so a failure prints both lists; because the
        // lists are sorted, their order in the text may differ.
        EXPECT_EQ(tr.placeholders.join(' ').toStdString(), en.placeholders.join(' ').toStdString());
        // Both values are turned into std::string so gtest can print them on failure.
        EXPECT_EQ(QString(tr.valueMark).toStdString(), QString(en.valueMark).toStdString()) << "what a value follows";
        // Texts come from UTF-8 sources: a stray single-byte character would decode to U+FFFD.
        EXPECT_FALSE(p.text.contains(QChar::ReplacementCharacter));
        // Line breaks must be '\r' only, which keeps the breaks count meaningful.
        EXPECT_FALSE(p.text.contains(QLatin1Char('\n')));
    }
}

// The lambda turns each case's name into the test suffix, e.g. .../French.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTablesTest,
    ::testing::Values(LanguageCase { "English", lang::English }, LanguageCase { "French", lang::French },
        LanguageCase { "Italian", lang::Italian }, LanguageCase { "Spanish", lang::Spanish }),
    [](const auto& p) { return std::string(p.param.name); });

// Texts given word for word, English ones and translations, spelling included.
struct Sample {
    // Becomes the test-name suffix, e.g. "FrMsg13".
    const char* name;
    int language;
    Table table;
    int index;
    // UTF-8 literal, compared after decoding.
    const char* text;
};

// TearDown restores the English tables after each sample.
class SampleTextTest : public ::testing::TestWithParam<Sample> {
protected:
    void TearDown() override { lang::SetLanguage(false, lang::English); }
};

TEST_P(SampleTextTest, ReadsAsGiven)
{
    lang::SetLanguage(false, GetParam().language);
    // fromUtf8 decodes the accented characters that the literals hold as UTF-8 bytes.
    EXPECT_EQ(textOf(GetParam().table, GetParam().index), QString::fromUtf8(GetParam().text));
}

// The English samples show what the form test relies on: '\r' breaks in Msg5 and Msg84, a space
// after the colon in Msg38, an accelerator in Cap64 and two trailing blanks in Cap69.
INSTANTIATE_TEST_SUITE_P(Samples, SampleTextTest,
    ::testing::Values(
        Sample { "EnMsg5", lang::English, Table::Msg, 5, "You'd press \"Fix\" button\rto modify Q'ty column data." },
        Sample { "EnMsg8", lang::English, Table::Msg, 8, "Error proccessing Clipboard paste" },
        Sample { "EnMsg38", lang::English, Table::Msg, 38, "Total container number exceeds limit: " },
        Sample { "EnMsg84", lang::English, Table::Msg, 84,
            "Available container number should not be less than\ralready Used number, needed for Fixed containers." },
        Sample { "EnMsg92", lang::English, Table::Msg, 92, "Its fixing omited" },
        Sample { "EnMsg110", lang::English, Table::Msg, 110, "Box turn rule signs must be \"0\" (Off) or \"1\" (On)." },
        Sample { "EnMsg121", lang::English, Table::Msg, 121, "File date is corrected in \"" },
        Sample { "EnCap34", lang::English, Table::Cap, 34, " Home DB on" },
        Sample { "EnCap64", lang::English, Table::Cap, 64, "So&lve" },
        Sample { "EnCap69", lang::English, Table::Cap, 69, "Weight  " },
        Sample { "EnHint22", lang::English, Table::Hint, 22, "Start solver run" },
        Sample { "FrMsg13", lang::French, Table::Msg, 13, "BD est vide" },
        Sample { "ItMsg13", lang::Italian, Table::Msg, 13, "DB è vuoto" },
        Sample { "EsMsg13", lang::Spanish, Table::Msg, 13, "BD está vacía" },
        Sample { "FrMsg34", lang::French, Table::Msg, 34, "Effacer la solution de la tâche en cours?" },
        Sample { "ItMsg34", lang::Italian, Table::Msg, 34, "Cancellare la soluzione corrente?" },
        Sample { "EsMsg34", lang::Spanish, Table::Msg, 34, "Limpiar solución de tarea actual ?" },
        Sample { "FrMsg38", lang::French, Table::Msg, 38, "Nombre total de conteneurs dépassé: " },
        Sample { "ItMsg38", lang::Italian, Table::Msg, 38, "Containers in eccesso: " },
        Sample { "EsMsg38", lang::Spanish, Table::Msg, 38, "El número total de contenedores excede el límite: " },
        Sample { "FrMsg39", lang::French, Table::Msg, 39, "Nombre total de boîtes dépassé: " },
        Sample { "ItMsg39", lang::Italian, Table::Msg, 39, "Scatole in eccesso: " },
        Sample { "EsMsg39", lang::Spanish, Table::Msg, 39, "El número total de cajas excede el límite: " },
        Sample { "FrMsg46", lang::French, Table::Msg, 46, "BD endroit non trouvé, alias (faux nom): " },
        Sample { "ItMsg46", lang::Italian, Table::Msg, 46, "DB percorso non trovato, alias:" },
        Sample { "EsMsg46", lang::Spanish, Table::Msg, 46, "no se encuentra la BD, alias:" },
        Sample { "FrMsg48", lang::French, Table::Msg, 48, "Quitter le logiciel?" },
        Sample { "ItMsg48", lang::Italian, Table::Msg, 48, "Esci dal programma?" },
        Sample { "EsMsg48", lang::Spanish, Table::Msg, 48, "Finalizar programa?" },
        Sample { "EsMsg110", lang::Spanish, Table::Msg, 110,
            "Los signos de giro de cajas deben ser \"0\" (Off) or \"1\" (On)." },
        Sample { "FrMsg120", lang::French, Table::Msg, 120, "Copiez la tâche en cours?" },
        Sample { "ItMsg120", lang::Italian, Table::Msg, 120, "Duplica l'operazione corrente?" },
        Sample { "EsMsg120", lang::Spanish, Table::Msg, 120, "Duplicar tarea actual ?" },
        Sample { "FrCap34", lang::French, Table::Cap, 34, "Domicile BD" },
        Sample { "ItCap34", lang::Italian, Table::Cap, 34, "Principale DB" },
        Sample { "EsCap34", lang::Spanish, Table::Cap, 34, " Activa BD Home" },
        Sample { "FrCap50", lang::French, Table::Cap, 50, "Veuillez patienter" },
        Sample { "ItCap50", lang::Italian, Table::Cap, 50, "Attendere prego" },
        Sample { "EsCap50", lang::Spanish, Table::Cap, 50, "Espere por favor" },
        Sample { "FrCap52", lang::French, Table::Cap, 52, "Echap = annuler" },
        Sample { "ItCap52", lang::Italian, Table::Cap, 52, "Esc per uscire" },
        Sample { "EsCap52", lang::Spanish, Table::Cap, 52, "Esc para cancelar" },
        Sample { "FrCap53", lang::French, Table::Cap, 53, "Chargement en cours..." },
        Sample { "ItCap53", lang::Italian, Table::Cap, 53, "Packing in corso..." },
        Sample { "EsCap53", lang::Spanish, Table::Cap, 53, "Empaquetando..." },
        Sample { "FrCap59", lang::French, Table::Cap, 59, "Page des Tâches" },
        Sample { "ItCap59", lang::Italian, Table::Cap, 59, "Pagina Principale" },
        Sample { "EsCap59", lang::Spanish, Table::Cap, 59, "Página de tarea" },
        Sample { "FrCap61", lang::French, Table::Cap, 61, "Oui" },
        Sample { "FrCap62", lang::French, Table::Cap, 62, "Non" },
        Sample { "ItCap61", lang::Italian, Table::Cap, 61, "Si" },
        Sample { "ItCap62", lang::Italian, Table::Cap, 62, "No" },
        Sample { "EsCap61", lang::Spanish, Table::Cap, 61, "Si" },
        Sample { "EsCap62", lang::Spanish, Table::Cap, 62, "No" },
        Sample { "FrCap63", lang::French, Table::Cap, 63, "&Effacer" },
        Sample { "ItCap63", lang::Italian, Table::Cap, 63, "Cance&lla" },
        Sample { "EsCap63", lang::Spanish, Table::Cap, 63, "&Limpiar" },
        Sample { "FrCap64", lang::French, Table::Cap, 64, "Résoudr&e" },
        Sample { "ItCap64", lang::Italian, Table::Cap, 64, "So&luzione" },
        Sample { "EsCap64", lang::Spanish, Table::Cap, 64, "Reso&lver" },
        Sample { "FrCap66", lang::French, Table::Cap, 66, "Nombre  " },
        Sample { "ItCap66", lang::Italian, Table::Cap, 66, "Numero  " },
        Sample { "EsCap66", lang::Spanish, Table::Cap, 66, "Número  " },
        Sample { "FrHint21", lang::French, Table::Hint, 21, "Effacer la Solution en cours" },
        Sample { "ItHint21", lang::Italian, Table::Hint, 21, "Cancella la soluzione trovata" },
        Sample { "EsHint21", lang::Spanish, Table::Hint, 21, "Borrar solución actual" },
        Sample { "FrHint22", lang::French, Table::Hint, 22, "Lancer la Résolution" },
        Sample { "ItHint22", lang::Italian, Table::Hint, 22, "Esegui" },
        Sample { "EsHint22", lang::Spanish, Table::Hint, 22, "Iniciar solución" }),
    [](const auto& p) { return std::string(p.param.name); });

// Texts of the extra table given word for word: a sentence ends with a full stop in every language, and a French
// text puts a no-break space before its colon.
struct ExtraSample {
    const char* name;
    int language;
    // Selects the text through ExtraText rather than by a table index.
    lang::Extra id;
    const char* text;
};

class ExtraSampleTest : public ::testing::TestWithParam<ExtraSample> {
protected:
    void TearDown() override { lang::SetLanguage(false, lang::English); }
};

TEST_P(ExtraSampleTest, ReadsAsGiven)
{
    lang::SetLanguage(false, GetParam().language);
    // Extra texts are read directly; the Table helpers do not cover them.
    EXPECT_EQ(lang::ExtraText(GetParam().id), QString::fromUtf8(GetParam().text));
}

// The placeholders %1 to %3 appear in each language; the French texts use U+00A0 inside the
// guillemets and before the colon.
INSTANTIATE_TEST_SUITE_P(Samples, ExtraSampleTest,
    ::testing::Values(
        ExtraSample { "EnDecimalForm", lang::English, lang::Extra::DecimalForm,
            "'%1' must be written with \"%2\" before the decimals and without thousands separators, as in "
            "%3." },
        ExtraSample { "FrDecimalForm", lang::French, lang::Extra::DecimalForm,
            "La valeur de «\u00A0%1\u00A0» s'écrit avec «\u00A0%2\u00A0» avant les décimales et sans séparateur de "
            "milliers, par exemple %3." },
        ExtraSample { "ItDecimalForm", lang::Italian, lang::Extra::DecimalForm,
            "Il valore di \"%1\" va scritto con \"%2\" prima dei decimali e senza separatore delle migliaia, ad "
            "esempio %3." },
        ExtraSample { "EsDecimalForm", lang::Spanish, lang::Extra::DecimalForm,
            "El valor de \"%1\" se escribe con \"%2\" antes de los decimales y sin separador de miles, por ejemplo "
            "%3." },
        ExtraSample { "FrImportFileNoData", lang::French, lang::Extra::ImportFileNoData,
            "Le fichier ne contient aucune donnée sur les boîtes\u00A0: %1" }),
    [](const auto& p) { return std::string(p.param.name); });

class LanguageSwitchTest : public ::testing::Test {
protected:
    // Hooks are unregistered before switching back so that the final switch, which has apply set,
    // runs no hook that captured this fixture.
    void TearDown() override
    {
        for (int id : m_hooks)
            lang::unregisterRecaption(id);
        // Apply is set so the recorded language is also reset, since several tests record another
        // one.
        lang::SetLanguage(true, lang::English);
    }
    // Records each call with the Solve button's caption the hook saw in the tables.
    void watch(lang::RecaptionStage stage, const char* name)
    {
        // Records "name, language passed, caption 64 as the tables read it, recorded language",
        // e.g. "before 1 So&lve 1"; name must outlive the hook, which holds for string literals.
        m_hooks.push_back(lang::registerRecaption(stage, [this, name](int language) {
            calls.push_back(std::string(name) + " " + std::to_string(language) + " " + CapText(64).toStdString() + " "
                + std::to_string(lang::Language()));
        }));
    }
    // Read and cleared by the tests to check which hooks ran and in what order.
    std::vector<std::string> calls;

private:
    // Ids returned by registerRecaption, kept so TearDown can unregister each one.
    std::vector<int> m_hooks;
};

// A message that names a button names it as the button reads in the same language.
TEST_F(LanguageSwitchTest, MessagesNameTheButtonsAsTheyRead)
{
    // Pairs a message index with the caption index of the button it names.
    struct Named {
        int message;
        int caption;
    };
    const Named named[] = {
        { 5, 1 }, // press Fix to change the quantities
        { 6, 3 }, // press Edit to change the library values
        { 51, 63 }, // press Clear before changing a solved task
    };
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(false, language);
        for (const Named& n : named) {
            // The accelerator mark is dropped, e.g. French "&Effacer" is searched for as
            // "Effacer".
            const QString button = CapText(n.caption).remove(QLatin1Char('&'));
            // A substring match, so the message may wrap the name in quotes, as English Msg5 does
            // with "Fix".
            EXPECT_TRUE(MsgText(n.message).contains(button))
                << language << ": message " << n.message << " does not name " << button.toStdString();
        }
    }
}

TEST_F(LanguageSwitchTest, MessageOneHundredTenStaysEnglishInFrenchAndItalian)
{
    lang::SetLanguage(false, lang::English);
    // Read while the tables are in English, as the baseline.
    const QString english = MsgText(110);
    for (int language : { lang::French, lang::Italian }) {
        lang::SetLanguage(false, language);
        EXPECT_EQ(MsgText(110), english) << language;
    }
    lang::SetLanguage(false, lang::Spanish);
    // Spanish does translate it, as the EsMsg110 sample shows.
    EXPECT_NE(MsgText(110), english);
}

TEST_F(LanguageSwitchTest, UnknownLanguageSelectsEnglishAndIsStoredAsZero)
{
    lang::SetLanguage(false, lang::English);
    const QString english = MsgText(48);
    // Ids that none of the four languages uses.
    for (int unknown : { 2, 7, -1 }) {
        SCOPED_TRACE(unknown);
        // French is recorded first so the next check can show that apply false leaves the record
        // alone.
        lang::SetLanguage(true, lang::French);
        lang::SetLanguage(false, unknown);
        EXPECT_EQ(MsgText(48), english);
        EXPECT_EQ(lang::Language(), lang::French) << "only Apply records a language";
        // With apply set, an unknown id is recorded as English.
        lang::SetLanguage(true, unknown);
        EXPECT_EQ(lang::Language(), lang::English);
    }
}

TEST_F(LanguageSwitchTest, WithoutApplyNoWindowIsRecaptioned)
{
    watch(lang::RecaptionStage::BeforeTables, "before");
    watch(lang::RecaptionStage::AfterTables, "after");
    // The sequence includes the unknown id 2; with apply false, no hook runs for any of these ids.
    for (int language : { 1, 3, 4, 0, 2 })
        lang::SetLanguage(false, language);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lang::Language(), lang::English);
}

TEST_F(LanguageSwitchTest, ApplyRecaptionsAroundTheTableFill)
{
    // Makes sure the tables hold English before the hooks are registered.
    lang::SetLanguage(false, lang::English);
    // AfterTables is registered first, to show that the call order follows the stage and not the
    // registration order.
    watch(lang::RecaptionStage::AfterTables, "after");
    watch(lang::RecaptionStage::BeforeTables, "before");
    lang::SetLanguage(true, lang::French);
    // Windows re-caption from their own literals while the tables still hold the old language; the
    // captions that read the tables come after the fill. Both see the language recorded.
    EXPECT_EQ(calls, (std::vector<std::string> { "before 1 So&lve 1", "after 1 Résoudr&e 1" }));

    // The second switch shows that the before hook sees the previous language's tables, which are
    // French rather than English.
    calls.clear();
    lang::SetLanguage(true, lang::Italian);
    EXPECT_EQ(calls, (std::vector<std::string> { "before 3 Résoudr&e 3", "after 3 So&luzione 3" }));
}

TEST_F(LanguageSwitchTest, UnregisteredHookIsNotCalled)
{
    bool called = false;
    // The hook captures called by reference, which stays valid because the hook is removed before
    // the test returns.
    const int id = lang::registerRecaption(lang::RecaptionStage::AfterTables, [&called](int) { called = true; });
    lang::unregisterRecaption(id);
    lang::SetLanguage(true, lang::Spanish);
    EXPECT_FALSE(called);
}

TEST_F(LanguageSwitchTest, ExtraMessagesFollowTheMessageTableNumbers)
{
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(false, language);
        // MessageText resolves these numbers through the extra table in each language.
        EXPECT_EQ(lang::MessageText(lang::MsgSizeRange), lang::ExtraText(lang::Extra::SizeRange));
        EXPECT_EQ(lang::MessageText(lang::MsgWeightNegative), lang::ExtraText(lang::Extra::WeightNegative));
        // The slot in the message table itself stays empty.
        EXPECT_TRUE(MsgText(lang::MsgSizeRange).isEmpty());
        // An ordinary number passes straight through to MsgText.
        EXPECT_EQ(lang::MessageText(38), MsgText(38));
    }
    lang::SetLanguage(false, lang::English);
    // Once English is restored, both extra messages read as fixed English sentences.
    EXPECT_EQ(lang::MessageText(lang::MsgSizeRange), "Sizes must be positive integers up to");
    EXPECT_EQ(lang::MessageText(lang::MsgWeightNegative), "Weights must not be negative.");
}

} // namespace
