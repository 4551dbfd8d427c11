#pragma once

#include <QString>

namespace ui {

// The task page's own captions, hints and column titles in one language. The texts that code changes
// at run time (the Solve button, the window caption, the active-database label) come from the text tables.
struct TasksTexts {
    QString Label1, Label2, Label3, Label4, Label19;
    QString NameHint, DescrHint, DateHint;
    QString HelpPop, AboutPop, LangPop, EnglishPop, FrenchPop, ItalianPop, SpanishPop;
    QString NavigatorHint, ContsGridHint, BoxesGridHint, TaskButtonHint;
    QString ContsButton, ContsButtonHint, BoxesButton, BoxesButtonHint, RunButton, RunButtonHint;
    QString ViewButton, ViewButtonHint, ResultButton, ResultButtonHint, PrintButton, PrintButtonHint;
    QString OptButton, OptButtonHint, HelpButtonHint, ExitButton, ExitButtonHint;
    QString EffWgtHint, EffVolHint, Label15, Label15Hint, Label13, Label14, Label5, Label9;
    QString Number, Weight, LoadWt, Volume, Label8, CostPckHint, ExchLabel, ExchLabelHint;
    QString Label12, VolMultHint, DBCheckDflt, DBCheckDfltHint, DBCheckTurn, DBCheckTurnHint, DBCheckSide, DBCheckBack;
    QString CheckFloor, CheckFloorHint, CheckLength, CheckLengthHint;
    // Column titles of the two grids, in their fixed order.
    QString contTitles[11];
    QString boxTitles[11];
};

// The texts of a language index (1 French, 3 Italian, 4 Spanish, anything else English); customize is the
// customization mode, which the Italian turn-rule captions follow.
const TasksTexts& tasksTexts(int language);
TasksTexts italianTexts(int customize);

} // namespace ui
