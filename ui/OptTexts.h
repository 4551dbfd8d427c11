#pragma once

#include <QString>

namespace ui {

// Captions and hints of the settings window in one language. The Bind Group Factor row has no translation:
// it reads the same in every language.
struct OptTexts {
    QString Caption;
    QString CloseButton, CloseButtonHint;
    QString OptSheet, ExchSheet;
    QString Label1, Label1Hint; // "Active"
    QString Label2, Label2Hint; // "Current Task"
    QString Label3, Label3Hint; // intensity
    QString Label4, Label4Hint; // time limit
    QString Label5, Label5Hint; // random line
    QString Label6, Label6Hint; // weight factor
    QString Label7, Label7Hint; // net cost factor
    QString Label8, Label8Hint; // left items factor
    QString Label9, Label9Hint; // ignore last container
    QString Label10, Label10Hint; // item to item gap
    QString Label11, Label11Hint; // item to wall gap
    QString Label18, Label18Hint; // overhang limit
    QString Label12, Label12Hint; // bind group factor
    QString KeepRadio, KeepRadioHint;
    QString TaskRadio, TaskRadioHint;
    QString DefltButton, DefltButtonHint;
    QString Label13; // "EXCHANGE DB FUNCTIONS"
    QString AddButton, AddButtonHint;
    QString ExpButton, ExpButtonHint;
    QString ImpButton, ImpButtonHint;
    QString HomeButton, HomeButtonHint;
    QString ClearButton, ClearButtonHint;
};

// The texts of a language index (1 French, 3 Italian, 4 Spanish, anything else English).
OptTexts optTexts(int language);

} // namespace ui
