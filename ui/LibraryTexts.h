#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// Captions, hints and column titles of the two library windows and the box import menu in one language.
struct LibraryTexts {
    QString ContTitle, BoxTitle;
    QString CloseButton, CloseButtonHint;
    QString EditButton, EditButtonHint;
    QString ClearButton, ClearButtonHint;
    QString ResetButton, ResetButtonHint;
    QString MoveButton, MoveButtonHint;
    QString NameDBEditHint;
    QStringList ContColumns; // by column position
    QStringList BoxColumns;
    QString ImpButton, ImpButtonHint;
    QString ImpPopAct, ImpPopFile, ImpPopClip, ImpPopOrder;
    QString ImpPopOrd[4];
    QString ImpPopSeparat, ImpPopSep0, ImpPopSep1, ImpPopHead;
    QString ImpOpenDlgTitle;
};

// The texts of a language index (1 French, 3 Italian, 4 Spanish, anything else English); the Italian
// box columns of the turn rules follow the customization mode.
LibraryTexts libraryTexts(int language, int customize);

} // namespace ui
